// Rounding, whole numbers, MOD, RAND, FACTOR, selection and logic, VAL, STR and STRZERO.
#include "function_test_support.h"

#include "functions/computations.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quillmox::testing {
namespace {

// Adds nothing to FunctionTest; each test uses its CheckAll, Call, SameValue and the services
// counter as they are.
class NumericTest : public FunctionTest {};

// ROUND works half away from zero, so -2.5 gives -3 and 0.5 gives 1, and it accepts the text
// "2.5". INT cuts toward zero, so -2.7 gives -2. CEILING and FLOOR return integers and raise a
// range check once the result leaves the 32-bit range: CEILING(2147483647.5) would be 2147483648,
// one past the largest int.
TEST_F(NumericTest, RoundingAndWholeNumbers) {
    // In each row a function name and its arguments map to the expected value. Rows that expect an
    // error give an empty Value() and the error's text.
    CheckAll({
        {"ROUND", {R(1234.5678)}, R(1235)},
        {"ROUND", {R(1234.5678), I(2)}, R(1234.57)},
        {"ROUND", {R(1234.5678), I(300)}, R(1234.5678)}, // places beyond its digits
        {"ROUND", {R(2.345), I(2)}, R(2.35)},
        {"ROUND", {R(-2.5)}, R(-3)},
        {"ROUND", {R(0.5)}, R(1)},
        {"ROUND", {R(-0.4)}, R(0)},
        {"ROUND", {R(123456789012345678.0)}, R(123456789012346000.0)},
        {"ROUND", {T("2.5"), I(0)}, R(3)},
        {"INT", {R(-2.7)}, R(-2)},
        {"INT", {R(2.7)}, R(2)},
        {"INT", {R(-0.5)}, R(0)},
        {"INT", {R(4503599627370495.5)}, R(4503599627370495.0)}, // the last fraction a double holds
        {"INT", {R(-4503599627370496.0)}, R(-4503599627370496.0)},
        {"INT", {R(1e300)}, R(1e300)},
        {"INT", {I(-7)}, R(-7)},
        {"CEILING", {R(2.5)}, I(3)},
        {"FLOOR", {R(2.5)}, I(2)},
        {"CEILING", {R(-2.5)}, I(-2)},
        {"FLOOR", {R(-2.5)}, I(-3)},
        {"CEILING", {I(3)}, I(3)},
        {"FLOOR", {I(3)}, I(3)},
        {"CEILING", {R(2.0000001)}, I(3)},
        {"FLOOR", {R(-0.1)}, I(-1)},
        {"CEILING", {R(2147483647.5)}, Value(), "Range check error"},
        {"FLOOR", {R(-2147483648.5)}, Value(), "Range check error"},
        {"FLOOR", {R(1e12)}, Value(), "Range check error"},
        {"SIGN", {R(-0.001)}, I(-1)},
        {"SIGN", {I(0)}, I(0)},
        {"SIGN", {R(7)}, I(1)},
        {"ABS", {I(-5)}, R(5)},
        {"SQRT", {I(16)}, R(4)},
        {"SQRT", {I(-1)}, Value(), "Invalid floating point operation"},
    });
}

// The remainder takes the dividend's sign: -7 = -2*3 - 1 gives -1, and 7 = -2*(-3) + 1 gives 1. A
// zero divisor is a division by zero, except 0 by 0, which is an invalid operation.
TEST_F(NumericTest, ModKeepsTheSignOfTheDividend) {
    CheckAll({
        {"MOD", {R(5.5), I(2)}, R(1.5)},
        {"MOD", {I(-7), I(3)}, R(-1)},
        {"MOD", {I(7), I(-3)}, R(1)},
        {"MOD", {I(-6), I(3)}, R(0)},
        {"MOD", {I(5), I(0)}, Value(), "Division by zero"},
        {"MOD", {I(0), I(0)}, Value(), "Invalid floating point operation"},
    });
}

// Arguments of 0 or below give 1. A fraction is first rounded half to even, so 2.5 becomes 2 (2! =
// 2) and 3.5 becomes 4 (4! = 24). 170! is still below the double limit, while 171! and anything
// larger overflow.
TEST_F(NumericTest, FactorRoundsHalvesToEvenAndOverflowsPast170) {
    CheckAll({
        {"FACTOR", {I(0)}, R(1)},
        {"FACTOR", {I(-3)}, R(1)},
        {"FACTOR", {R(2.5)}, R(2)},
        {"FACTOR", {R(3.5)}, R(24)},
        {"FACTOR", {I(10)}, R(3628800)},
        {"FACTOR", {I(170)}, R(7.257415615307999e306)},
        {"FACTOR", {I(171)}, Value(), "Floating point overflow"},
        {"FACTOR", {R(1e300)}, Value(), "Floating point overflow"},
    });
}

// Texts compare by byte, and 'a' (0x61) sorts after 'B' (0x42). Mixing text with a number fails on
// the conversion. IIF and NOT take a non-logical argument as a condition: 1 counts as true, and 0
// and the text "FALSE" as false.
TEST_F(NumericTest, SelectionKeepsTheWinnersKindAndTheEarlierOfTies) {
    CheckAll({
        {"MAX", {I(3), I(7), I(5)}, I(7)},
        {"MIN", {T("b"), T("a"), T("c")}, T("a")},
        {"MAX", {R(2.5), I(2)}, R(2.5)},
        {"MIN", {D(2024, 1, 5), D(2023, 12, 31)}, D(2023, 12, 31)},
        {"MAX", {T("B"), T("a")}, T("a")}, // byte order: "a" follows "B"
        {"MAX", {T("a"), I(1)}, Value(), "Could not convert variant of type (String) into type (Double)"},
        {"IIF", {L(false), T("x"), T("y")}, T("y")},
        {"IIF", {I(1), T("x"), I(2)}, T("x")},
        {"NOT", {L(true)}, L(false)},
        {"NOT", {I(0)}, L(true)},
        {"NOT", {T("FALSE")}, L(true)},
    });
    // Ties keep the earlier argument, with its kind.
    EXPECT_TRUE(SameValue(Call("MAX", {I(2), R(2.0)}), I(2)));
    // The reversed order tests the tie rule from the other side: here the real comes first and is
    // the value returned.
    EXPECT_TRUE(SameValue(Call("MIN", {R(2.0), I(2)}), R(2.0)));
}

// Numbers are empty only at zero, texts when they hold nothing but blanks, tabs or line breaks,
// and logicals when false. A date is never empty, even Date(0), and neither is the empty Value().
TEST_F(NumericTest, EmptyByKind) {
    CheckAll({
        {"EMPTY", {I(0)}, L(true)},
        {"EMPTY", {R(0.0)}, L(true)},
        {"EMPTY", {R(0.1)}, L(false)},
        {"EMPTY", {T("   ")}, L(true)},
        {"EMPTY", {T("\t\r\n ")}, L(true)},
        {"EMPTY", {T(" a ")}, L(false)},
        {"EMPTY", {T("")}, L(true)},
        {"EMPTY", {L(false)}, L(true)},
        {"EMPTY", {L(true)}, L(false)},
        {"EMPTY", {D(2024, 1, 5)}, L(false)},
        {"EMPTY", {Value::Date(0)}, L(false)},
        {"EMPTY", {Value()}, L(false)},
    });
}

// 2000 counter readings 7919 apart. For each one, RAND(0) must lie in [0, 1), RAND(6) must be a
// whole number from 0 to 5, RAND(-6) one from -5 to 0, and RAND(1) exactly 0.
TEST_F(NumericTest, RandStaysInItsRangeForEverySeed) {
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
        // All four calls in one pass see the same counter reading, because nothing changes it
        // between them.
        services.counter = seed * 7919;
        double f = Call("RAND", {I(0)}).realRaw();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double six = Call("RAND", {I(6)}).realRaw();
        ASSERT_TRUE(six >= 0 && six <= 5 && six == std::trunc(six)) << six;
        double negative = Call("RAND", {I(-6)}).realRaw();
        ASSERT_TRUE(negative >= -5 && negative <= 0 && negative == std::trunc(negative)) << negative;
        ASSERT_EQ(Call("RAND", {I(1)}).realRaw(), 0.0);
    }
}

// RAND takes its seed from the counter on each call, so two calls at reading 42 must match.
// Readings 43 to 52 must give ten different draws.
TEST_F(NumericTest, RandIsReseededFromTheCounterAtEveryCall) {
    services.counter = 42;
    Value a = Call("RAND", {I(1000000)});
    Value b = Call("RAND", {I(1000000)});
    EXPECT_TRUE(SameValue(a, b)); // same counter reading, same draw
    services.counter = 43;
    std::vector<double> draws;
    for (std::uint64_t c = 43; c < 53; ++c) {
        services.counter = c;
        draws.push_back(Call("RAND", {I(1000000)}).realRaw());
    }
    // std::unique returns end() only when no two neighbours of the sorted list are equal, so
    // equality means all ten draws differ.
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::unique(draws.begin(), draws.end()), draws.end()); // neighbouring readings differ
}

// VAL collects the digits wherever they stand and skips everything else. Either '.' or ',' marks
// the decimal point, but only the first one does, so "1.2.3" reads 1.23. Each minus sign flips the
// sign, so "5-" is -5 and "--5" is 5. A text with no digits reads 0.
TEST_F(NumericTest, ValReadsDigitsSignsAndSeparatorsAnywhere) {
    CheckAll({
        {"VAL", {T("12.5")}, R(12.5)},
        {"VAL", {T("-3,25")}, R(-3.25)},
        {"VAL", {T("1.2.3")}, R(1.23)},
        {"VAL", {T("a1b2")}, R(12)},
        {"VAL", {T("5-")}, R(-5)},
        {"VAL", {T("--5")}, R(5)},
        {"VAL", {T(".5")}, R(0.5)},
        {"VAL", {T("  \t7 ")}, R(7)},
        {"VAL", {T("")}, R(0)},
        {"VAL", {T("abc")}, R(0)},
        {"VAL", {T("0.05")}, R(0.05)},
        {"VAL", {T("1.1")}, R(1.1)},
        {"VAL", {T("2147483647")}, R(2147483647)},
        {"VAL", {T("-0")}, R(0)},
        {"VAL", {I(42)}, R(42)},
    });
}

// Long digit runs are rounded once to the nearest double. 9007199254740993 lies between two
// doubles and lands on 9007199254740992. A 1 after 400 zeros past the point underflows to 0, while
// 400 nines overflow and raise an error.
TEST_F(NumericTest, ValReadsDigitGroupsOfAnyLength) {
    CheckAll({
        {"VAL", {T("2147483647")}, R(2147483647)},
        {"VAL", {T("2147483648")}, R(2147483648.0)},
        {"VAL", {T("5000000000")}, R(5000000000.0)},
        {"VAL", {T("-5000000000")}, R(-5000000000.0)},
        {"VAL", {T("3.14159265358979")}, R(3.14159265358979)},
        {"VAL", {T("1.12345678901")}, R(1.12345678901)},
        {"VAL", {T("0.1000000000000000055511151231257827")}, R(0.1)},
        {"VAL", {T("12345678901234567890.5")}, R(12345678901234567890.5)},
        {"VAL", {T("1,000000000000000000001")}, R(1.0)}, // correctly rounded, not summed in parts
        {"VAL", {T("9007199254740993")}, R(9007199254740992.0)},
        {"VAL", {T("00000000000000000012")}, R(12)},
        {"VAL", {T("1.2.345678901234")}, R(1.2345678901234)}, // the separator rule stays
        {"VAL", {T("-12345678901.5-")}, R(12345678901.5)},    // so does the sign rule
        {"VAL", {Value::Text("." + std::string(400, '0') + "1")}, R(0)},
        {"VAL", {Value::Text(std::string(400, '9'))}, Value(), "Floating point overflow"},
    });
}

// STR(x, width, decimals) right-aligns the text in width, rounds half away from zero (2.5 gives "
// 3") and writes no sign before a rounded zero. A width of -1 gives "", a width of 0 gives the
// bare text, and negative decimals count as none. If "100.0" would be 5 characters for a width of
// 4, one decimal fewer gives " 100". STRZERO puts zeros between the sign and the digits.
TEST_F(NumericTest, StrAndStrZeroFitTheFixedPointTextToTheWidth) {
    CheckAll({
        {"STR", {R(3.14159), I(6), I(2)}, T("  3.14")},
        {"STR", {I(12345), I(3)}, T("***")}, // 1E4 would read back as another number
        {"STR", {I(7), I(0)}, T("7")},
        {"STR", {I(7), I(-1)}, T("")},
        {"STR", {R(2.5), I(5)}, T("    3")},
        {"STR", {R(-2.5), I(5)}, T("   -3")},
        {"STR", {R(-0.4), I(3)}, T("  0")},
        {"STR", {R(1.005), I(8), I(2)}, T("    1.01")}, // rounded as shown, not as 1.00499999...
        {"STR", {R(0.125), I(6), I(2)}, T("  0.13")},
        {"STR", {R(12.5), I(10), I(-2)}, T("        13")}, // negative decimals act as none
        {"STR", {R(1234567), I(10), I(2)}, T("1234567.00")},
        {"STR", {R(1e20), I(20)}, T("                1E20")},
        {"STR", {R(123456.789), I(4)}, T("****")},
        {"STR", {R(0.000123), I(10), I(5)}, T("   0.00012")},
        {"STR", {R(99.99), I(4), I(1)}, T(" 100")}, // 100.0 does not fit; one decimal less does
        {"STRZERO", {I(5), I(3)}, T("005")},
        {"STRZERO", {I(-5), I(4)}, T("-005")},
        {"STRZERO", {R(3.14159), I(7), I(3)}, T("003.142")},
    });
}

// A text cut to the width would read as another number; the sign and every whole digit stay,
// decimals are rounded away first, then the exponent form is used when it keeps every shown
// digit, and the overflow mark last.
TEST_F(NumericTest, StrNeverLosesADigitOrTheSign) {
    // The plain "-100000" needs 7 characters, so for a width of 6 the form "-1E5" is used and
    // padded. For -12345 at width 5 the exponent form would need "-1.2345E4", which is longer
    // still, so stars are written. 123.456 with 2 decimals at width 5 gives "123.5", because
    // "123.46" needs 6. Infinity writes "INF" when 3 characters fit and stars otherwise.
    CheckAll({
        {"STR", {I(-100000), I(6)}, T("  -1E5")},
        {"STR", {I(-100000), I(7)}, T("-100000")},
        {"STR", {I(-100000), I(8), I(1)}, T(" -100000")},
        {"STR", {I(-100000), I(9), I(1)}, T("-100000.0")},
        {"STR", {I(-12345), I(5)}, T("*****")},
        {"STR", {I(-12345), I(6)}, T("-12345")},
        {"STR", {I(-12345), I(7)}, T(" -12345")},
        {"STR", {I(12345), I(5)}, T("12345")},
        {"STR", {I(12345), I(4)}, T("****")},
        {"STR", {I(12345), I(6)}, T(" 12345")},
        {"STR", {I(-5), I(2)}, T("-5")},
        {"STR", {I(-5), I(1)}, T("*")},
        {"STR", {I(-15), I(2)}, T("**")},
        {"STR", {R(1e20), I(4)}, T("1E20")},
        {"STR", {R(1e20), I(3)}, T("***")},
        {"STR", {R(-1.5e20), I(7)}, T("-1.5E20")},
        {"STR", {R(-1.5e20), I(6)}, T("******")},
        {"STR", {R(123.456), I(5), I(2)}, T("123.5")}, // rounded again, not cut to 123.4
        {"STR", {R(123.456), I(4), I(2)}, T(" 123")},
        {"STR", {R(-123.456), I(6), I(2)}, T("-123.5")},
        {"STR", {R(1234567.891), I(8), I(2)}, T(" 1234568")},
        {"STR", {R(99999.5), I(5)}, T("  1E5")},
        {"STR", {R(0.000123), I(3), I(5)}, T("0.0")},
        {"STR", {R(-0.000123), I(4), I(5)}, T("0.00")}, // no minus sign before a rounded zero
        {"STR", {R(1.0 / 0.0), I(2)}, T("**")},
        {"STR", {R(1.0 / 0.0), I(3)}, T("INF")},
        {"STRZERO", {I(-10), I(5)}, T("-0010")},
        {"STRZERO", {I(10), I(5)}, T("00010")},
        {"STRZERO", {R(-3.5), I(7), I(2)}, T("-003.50")},
        {"STRZERO", {I(-100000), I(7)}, T("-100000")},
        {"STRZERO", {I(-100000), I(6)}, T("  -1E5")}, // no zeros before an exponent form
        {"STRZERO", {I(-100000), I(3)}, T("***")},
    });
}

// A count of -n rounds to a multiple of 10^n, with halves away from zero: 50 at -2 gives 100, and
// 49.99 gives 0. Very large counts leave the value as it is, and the most negative count gives 0.
// 1.7e308 at -308 would round to 2e308, which overflows. The subnormal 4.4e-323 keeps 4e-323 at
// 323 places and becomes 0 at 322.
TEST_F(NumericTest, RoundWithANegativeCountRoundsToTensHundredsAndSoOn) {
    CheckAll({
        {"ROUND", {R(1234.5678), I(-1)}, R(1230)},
        {"ROUND", {R(1234.5678), I(-2)}, R(1200)},
        {"ROUND", {R(1234.5678), I(-3)}, R(1000)},
        {"ROUND", {R(1234.5678), I(-4)}, R(0)},
        {"ROUND", {R(50), I(-2)}, R(100)},
        {"ROUND", {R(49.99), I(-2)}, R(0)},
        {"ROUND", {R(-50), I(-2)}, R(-100)},
        {"ROUND", {R(-1234.5), I(-3)}, R(-1000)},
        {"ROUND", {R(5), I(-1)}, R(10)},
        {"ROUND", {R(4.999), I(-1)}, R(0)},
        {"ROUND", {R(5000), I(-4)}, R(10000)},
        {"ROUND", {R(9999), I(-1)}, R(10000)},
        {"ROUND", {R(123456789012345678.0), I(-1)}, R(123456789012346000.0)},
        {"ROUND", {R(5e14), I(-15)}, R(1e15)},
        {"ROUND", {R(4e14), I(-15)}, R(0)},
        {"ROUND", {R(5e15), I(-16)}, R(1e16)},   // half of 10^16 goes up
        {"ROUND", {R(9e300), I(-16)}, R(9e300)}, // already a multiple of 10^16
        {"ROUND", {R(9e300), I(-301)}, R(1e301)},
        {"ROUND", {R(4e300), I(-301)}, R(0)},
        {"ROUND", {R(0), I(-5)}, R(0)},
        {"ROUND", {R(2.5), I(0)}, R(3)},
        {"ROUND", {R(1.25), I(1)}, R(1.3)},
        {"ROUND", {R(1.5), I(16)}, R(1.5)},
        {"ROUND", {R(1.5), I(256)}, R(1.5)}, // 256 places: no change
        {"ROUND", {R(3.14159), I(256)}, R(3.14159)},
        {"ROUND", {R(1.5), I(2147483647)}, R(1.5)},
        {"ROUND", {R(1.5), I(-2147483647 - 1)}, R(0)},
        {"ROUND", {R(1.7e308), I(-308)}, Value(), "Floating point overflow"},
        {"ROUND", {R(4.4e-323), I(323)}, R(4e-323)},
        {"ROUND", {R(4.4e-323), I(322)}, R(0)},
    });
}

// x.xx5 and its near neighbours for many x: ROUND, STR, STRZERO and TRANSFORM round the number's
// shown digits half away from zero, so every written half goes up in magnitude whatever binary
// value stands for it.
TEST_F(NumericTest, HalvesAndNearHalvesRoundAsWritten) {
    // Steps of 10 from 5 cover every value with a 5 in the third decimal, from 0.005 to 99.995.
    for (int thousandths = 5; thousandths < 100000; thousandths += 10) {
        for (const int sign : {1, -1}) {
            // thousandths / 1000 written with three decimals, then the same a hair below and above.
            const std::string magnitude = std::to_string(thousandths / 1000) + "." +
                                          std::to_string(1000 + thousandths % 1000).substr(1);
            const std::string minus = sign < 0 ? "-" : "";
            // For 12345, away is (12345 + 5) / 10 = 1235, or 12.35, and toward is 1234, or 12.34.
            const int away = (thousandths + 5) / 10, toward = thousandths / 10;
            // Turns hundredths into text, for example 1235 into "12.35". At 0, as toward is for
            // thousandths 5, no minus sign is written.
            const auto cents = [&](int c) { // a rounded zero has no sign
                return (c == 0 ? "" : minus) + std::to_string(c / 100) + "." +
                       std::to_string(100 + c % 100).substr(1);
            };
            struct Near {
                std::string text;
                int rounded;
            };
            // There are three texts: the written half, one just above it ("12.3450000001", which
            // rounds away) and one just below ("12.344999999", made by swapping the final 5 for
            // 4999999, which rounds toward zero).
            for (const Near& n : {Near{magnitude, away}, Near{magnitude + "0000001", away},
                                  Near{magnitude.substr(0, magnitude.size() - 1) + "4999999", toward}}) {
                SCOPED_TRACE(minus + n.text);
                const double x = std::stod(minus + n.text);
                const std::string shown = cents(n.rounded);
                EXPECT_TRUE(SameValue(Call("ROUND", {R(x), I(2)}), R(std::stod(shown))));
                // The widest result, "-100.00" from 99.995, is 7 characters, so 9 - size never
                // goes negative.
                const std::string padded = std::string(9 - shown.size(), ' ') + shown;
                EXPECT_TRUE(SameValue(Call("STR", {R(x), I(9), I(2)}), T(padded.c_str())));
                // The picture "99999.99" is expected to give the rounded text with no padding.
                EXPECT_TRUE(SameValue(Call("TRANSFORM", {R(x), T("99999.99")}), T(shown.c_str())));
                const std::size_t sign = shown[0] == '-' ? 1 : 0;
                const std::string zeros =
                    shown.substr(0, sign) + std::string(9 - shown.size(), '0') + shown.substr(sign);
                EXPECT_TRUE(SameValue(Call("STRZERO", {R(x), I(9), I(2)}), T(zeros.c_str())));
            }
        }
    }
}

// What STR writes, VAL reads back as the number rounded to the decimals written, for numbers of
// many sizes, widths and decimals; exponent forms included.
TEST_F(NumericTest, ValReadsBackWhatStrWrites) {
    const double numbers[] = {0.5,
                              1.005,
                              2.675,
                              -3.14159,
                              123456.789,
                              -0.000123,
                              99999.5,
                              1234567.891,
                              1e15 + 0.3,
                              0.1 + 0.2,
                              1.0 / 3,
                              -2.0 / 3,
                              4294967296.5,
                              9007199254740993.0,
                              1.5e20,
                              -1.5e20,
                              1180591620717411303424.0,
                              6.674e-11,
                              1e300};
    for (const double x : numbers) {
        // Each number is tried at widths 1 to 25 with 0 to 6 decimals.
        for (int width = 1; width <= 25; ++width) {
            for (int decimals = 0; decimals <= 6; ++decimals) {
                SCOPED_TRACE(std::to_string(x) + " width " + std::to_string(width) + " decimals " +
                             std::to_string(decimals));
                const Value text = Call("STR", {R(x), I(width), I(decimals)});
                // Whatever the case, STR fills exactly the width asked for.
                ASSERT_EQ(text.text().size(), static_cast<std::size_t>(width));
                // The overflow mark is all stars, never a mix of stars and digits, and it has no
                // value to read back.
                if (text.text().find('*') != std::string::npos) {
                    EXPECT_EQ(text.text(), std::string(static_cast<std::size_t>(width), '*'));
                    continue;
                }
                // The decimals written (perhaps fewer than asked for, none in an exponent form)
                // say how far x was rounded.
                const std::size_t point = text.text().find('.');
                const bool exponentForm = text.text().find('E') != std::string::npos;
                // In " 2.68" the point is at index 2, so 5 - 2 - 1 = 2 decimals were written.
                const int written = point == std::string::npos || exponentForm
                                        ? 0
                                        : static_cast<int>(text.text().size() - point - 1);
                // Reading back must equal ROUND to the decimals actually written, which may be
                // fewer than were asked for.
                EXPECT_TRUE(SameValue(Call("VAL", {text}), Call("ROUND", {R(x), I(written)}))) << text.text();
            }
        }
    }
    // In the exponent form the decimal asked for is dropped and 15 significant digits are shown.
    EXPECT_TRUE(
        SameValue(Call("STR", {R(1180591620717411303424.0), I(24), I(1)}), T("     1.18059162071741E21")));
    EXPECT_TRUE(SameValue(Call("VAL", {T("     1.18059162071741E21")}), R(1.18059162071741E21)));
    EXPECT_TRUE(SameValue(Call("STR", {R(1.5e20), I(25)}), T("                   1.5E20")));
    EXPECT_TRUE(SameValue(Call("STR", {I(123456), I(3)}), T("***")));
    // A width of 0 writes the number unpadded.
    EXPECT_TRUE(SameValue(Call("STR", {I(12345), I(0)}), T("12345")));
    // 2.675 has no exact double and the one stored lies just below it, yet it still rounds up to
    // "2.68".
    EXPECT_TRUE(SameValue(Call("STR", {R(2.675), I(5), I(2)}), T(" 2.68")));
}

// MOD of decimal fractions computes on their decimal texts: for every a and b of two decimals the
// remainder is the decimal one, with the sign of a.
TEST_F(NumericTest, ModOfDecimalFractionsIsDecimal) {
    // Values a/100 and b/100 with two decimals, signs mixed. C++ % truncates toward zero, so r
    // keeps a's sign. For example, 0.50 MOD 0.08 should give 0.02.
    for (int a = -1000; a <= 1000; a += 7) {
        for (int b = -300; b <= 300; b += 11) {
            if (b == 0) continue;
            const int r = a % b;
            // The expected value is built from the text "r e-2", so it is the double nearest the
            // decimal remainder rather than r / 100.0 rounded again.
            const double expected = std::stod(std::to_string(r) + "e-2");
            SCOPED_TRACE(std::to_string(a) + " % " + std::to_string(b));
            EXPECT_TRUE(
                SameValue(Call("MOD", {R(a / 100.0), R(b / 100.0)}), R(expected == 0 ? 0.0 : expected)));
        }
    }
    // For 2147483648 MOD 8.22 the decimal remainder is 0.56. Operands beyond 2^53, or ones whose
    // shortest text has 17 digits, fall back to std::fmod.
    CheckAll({
        {"MOD", {I(7), R(0.1)}, R(0)},
        {"MOD", {R(2147483648.0), R(8.22)}, R(0.56)},
        {"MOD", {I(-7), R(0.3)}, R(-0.1)},
        {"MOD", {I(7), R(-0.3)}, R(0.1)},
        {"MOD", {R(0.3), R(0.1)}, R(0)},
        {"MOD", {R(-0.3), R(0.1)}, R(0)},                              // no negative zero
        {"MOD", {R(1e300), R(0.1)}, R(std::fmod(1e300, 0.1))},         // beyond 2^53: the binary remainder
        {"MOD", {R(0.1 + 0.2), R(0.1)}, R(std::fmod(0.1 + 0.2, 0.1))}, // 0.30000000000000004 has 17 digits
        {"MOD", {R(0.5), R(0)}, Value(), "Division by zero"},
    });
}

// An E counts as an exponent only right after a digit or the point and only when digits follow.
// Otherwise it is skipped, and its digits join the number, so "1 E5" reads 15. A result too small
// to hold becomes 0, a subnormal such as 1e-323 is kept, and one too large raises an overflow.
// "0.01E310" still fits, because the digits before the E scale it down to 1e308.
TEST_F(NumericTest, ValReadsExponentForms) {
    CheckAll({
        {"VAL", {T("1E5")}, R(100000)},
        {"VAL", {T("-2.5e-3")}, R(-0.0025)},
        {"VAL", {T("1.18059162071741E21")}, R(1.18059162071741e21)},
        {"VAL", {T("6.674E-11")}, R(6.674e-11)},
        {"VAL", {T("1E+3")}, R(1000)},
        {"VAL", {T("  -1E5 ")}, R(-100000)},
        {"VAL", {T("1,5E2")}, R(150)},
        {"VAL", {T("5.E2")}, R(500)},
        {"VAL", {T("2e-400")}, R(0)},
        {"VAL", {T("0.001E-330")}, R(0)},
        {"VAL", {T("0.001E-320")}, R(1e-323)},
        {"VAL", {T("1E400")}, Value(), "Floating point overflow"},
        {"VAL", {T("0.01E310")}, R(1e308)},
        {"VAL", {T("12e3abc")}, R(12000)},
        {"VAL", {T("1e")}, R(1)},    // no exponent digits: the letter is ignored as before
        {"VAL", {T("E5")}, R(5)},    // no digit before it: likewise
        {"VAL", {T("1 E5")}, R(15)}, // only right after a digit or the point
        {"VAL", {T("1e-")}, R(-1)},  // a minus sign anywhere still negates
        {"VAL", {T("1E99999999999")}, Value(), "Floating point overflow"},
        {"VAL", {T("***")}, R(0)},
    });
}

// FixedPointText(x, precision, decimals) writes the exponent form once the whole part needs more
// than precision digits. 99999 at 3 digits rounds to 1.00E5 and is written "1E5" without the
// trailing zeros. Decimals stop at 18, a precision below 2 counts as 2, so 9.5 gives "10", and
// -0.001 rounded to "0.00" loses its sign.
TEST(FixedPointText, RoundsOnceAtTheLastKeptDigit) {
    struct Row {
        double x;
        int precision, decimals;
        const char* text;
    };
    const Row rows[] = {
        {12345, 3, 0, "1.23E4"},
        {-12345, 3, 0, "-1.23E4"},
        {99999, 3, 0, "1E5"},
        {0.0, 15, 2, "0.00"},
        {0.999, 15, 2, "1.00"},
        {-0.001, 15, 2, "0.00"},
        {1e-20, 15, 18, "0.000000000000000000"},
        {123.456, 15, 40, "123.456000000000000000"}, // at most 18 digits after the point
        {9.5, 1, 0, "10"},                           // precision below 2 counts as 2
        {123, 2, 0, "1.2E2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(FixedPointText(r.x, r.precision, r.decimals), r.text);
    }
}

} // namespace
} // namespace quillmox::testing
