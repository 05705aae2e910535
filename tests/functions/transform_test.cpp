// TRANSFORM: numbers laid into pictures, other kinds as their plain text.
#include "function_test_support.h"

namespace quillmox::testing {
namespace {

class TransformTest : public FunctionTest {};

TEST_F(TransformTest, NumbersFillThePictureFromTheRight) {
    CheckAll({
        {"TRANSFORM", {R(12.5), T("999.99")}, T("12.50")},
        {"TRANSFORM", {I(1234567), T("9,999,999")}, T("1,234,567")},
        {"TRANSFORM", {I(12345), T("9,999")}, T("*,***")}, // a digit that finds no place overflows
        {"TRANSFORM", {I(123456), T("9,999")}, T("*,***")},
        {"TRANSFORM", {R(12.5), T("9999")}, T("13")}, // rounded to the picture's places
        {"TRANSFORM", {I(-12), T("9999")}, T("-12")},
        {"TRANSFORM", {I(1234), T("$#,###")}, T("1,234")}, // "$" is skipped
        {"TRANSFORM", {I(1234), T("99:99")}, T("12:34")},
        {"TRANSFORM", {I(12), T("99/99/99")}, T("12")}, // no literal left of the first digit
        {"TRANSFORM", {R(3.14159), T("99999.99")}, T("3.14")},
        {"TRANSFORM", {R(1.5e20), T("999999999")}, T("*********")},
        {"TRANSFORM", {I(5), T("")}, T("")},
        {"TRANSFORM", {I(12345), T("99")}, T("**")},
        {"TRANSFORM", {I(7), T("XN#9")}, T("7")},
    });
}

// The picture is filled from the value rounded to its fraction places; the sign takes the position
// left of the first digit; digits or a sign that find no place give the overflow mark.
TEST_F(TransformTest, NumbersNeverLoseTheSignOrADigit) {
    CheckAll({
        {"TRANSFORM", {R(-1.5), T("*9.99")}, T("-1.50")},
        {"TRANSFORM", {R(1.5), T("*9.99")}, T("1.50")},
        {"TRANSFORM", {I(41), T("$$$9")}, T("$$$*")},
        {"TRANSFORM", {I(4), T("$$$9")}, T("4")},
        {"TRANSFORM", {I(-4), T("$$$9")}, T("-4")},
        {"TRANSFORM", {I(-12345), T("@( $99999")}, T("-12345")},
        {"TRANSFORM", {I(12345), T("@( $99999")}, T("12345")},
        {"TRANSFORM", {I(-12345), T("99999")}, T("*****")},
        {"TRANSFORM", {I(-12), T("99")}, T("**")},
        {"TRANSFORM", {I(-12), T("999")}, T("-12")},
        {"TRANSFORM", {R(123.456), T("@R 9 9 9.9")}, T("1 2 3.5")},
        {"TRANSFORM", {R(-123.456), T("@R 9 9 9.9")}, T("-1 2 3.5")},
        {"TRANSFORM", {R(0.456), T(".9")}, T(".5")},
        {"TRANSFORM", {R(0.1), T(".9")}, T(".1")},
        {"TRANSFORM", {R(0.96), T(".9")}, T(".*")}, // rounds to 1.0, which has no place
        {"TRANSFORM", {R(0.456), T("9.9")}, T("0.5")},
        {"TRANSFORM", {R(-0.456), T(".9")}, T(".*")},
        {"TRANSFORM", {R(-0.04), T("9.9")}, T("0.0")}, // a rounded zero has no sign
        {"TRANSFORM", {R(-123456.78), T("999,999,999.99")}, T("-123,456.78")},
        {"TRANSFORM", {R(123456.78), T("999,999,999.99")}, T("123,456.78")},
        {"TRANSFORM", {R(-123456.78), T("999,999.99")}, T("***,***.**")},
        {"TRANSFORM", {R(-23456.78), T("999,999.99")}, T("-23,456.78")},
        {"TRANSFORM", {R(2.675), T("9.99")}, T("2.68")}, // rounded as written
        {"TRANSFORM", {R(-2.5), T("99")}, T("-3")},      // halves away from zero
        {"TRANSFORM", {R(12.5), T("999.")}, T("13")},
        {"TRANSFORM", {I(12), T("999.99")}, T("12.00")},
        {"TRANSFORM", {R(99.995), T("999.99")}, T("100.00")},
        {"TRANSFORM", {R(99.995), T("99.99")}, T("**.**")},
        {"TRANSFORM", {R(1e19), T("99999999999999999999")}, T("10000000000000000000")},
        {"TRANSFORM",
         {Value::Int64(1234567890123456789), T("99999999999999999999")},
         T("1234567890123456789")},
        {"TRANSFORM",
         {Value::Int64(-1234567890123456789), T("99999999999999999999")},
         T("-1234567890123456789")},
        {"TRANSFORM", {R(1e300 * 1e300), T("999")}, T("***")},
    });
}

TEST_F(TransformTest, OtherKindsIgnoreThePicture) {
    CheckAll({
        {"TRANSFORM", {D(2024, 1, 5), T("999")}, T("05.01.2024")},
        {"TRANSFORM", {D(2024, 1, 5, 0.5), T("999")}, T("05.01.2024")},
        {"TRANSFORM", {T("abc"), T("9")}, T("abc")},
        {"TRANSFORM", {L(true), T("9")}, T("True")},
        {"TRANSFORM", {Value(), T("9")}, T("")},
    });
}

} // namespace
} // namespace quillmox::testing
