// TRANSFORM: numbers laid into pictures, other kinds as their plain text.
#include "function_test_support.h"

namespace quillmox::testing {
namespace {

class TransformTest : public FunctionTest {};

TEST_F(TransformTest, NumbersFillThePictureFromTheRight) {
    CheckAll({
        {"TRANSFORM", {R(12.5), T("999.99")}, T("12.5")},
        {"TRANSFORM", {I(1234567), T("9,999,999")}, T("1,234,567")},
        {"TRANSFORM", {I(12345), T("9,999")}, T("2,345")},
        {"TRANSFORM", {I(123456), T("9,999")}, T("*,***")},
        {"TRANSFORM", {R(12.5), T("9999")}, T("12.")},
        {"TRANSFORM", {I(-12), T("9999")}, T("-12")},
        {"TRANSFORM", {I(1234), T("$#,###")}, T("1,234")}, // "$" is skipped
        {"TRANSFORM", {I(1234), T("99:99")}, T("12:34")},
        {"TRANSFORM", {I(12), T("99/99/99")}, T("12")},        // no literal left of the first digit
        {"TRANSFORM", {R(3.14159), T("99999.99")}, T("3.59")}, // the fraction is aligned on its end
        {"TRANSFORM", {R(1.5e20), T("999999999")}, T("1.")}, // "1.5E20": whole part 1, fraction picture empty
        {"TRANSFORM", {I(5), T("")}, T("")},
        {"TRANSFORM", {I(12345), T("99")}, T("**")},
        {"TRANSFORM", {I(7), T("XN#9")}, T("7")},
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
