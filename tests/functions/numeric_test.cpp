// Rounding, whole numbers, MOD, RAND, FACTOR, selection and logic, VAL, STR and STRZERO.
#include "function_test_support.h"

#include "functions/computations.h"

#include <algorithm>

namespace quillmox::testing {
namespace {

class NumericTest : public FunctionTest {};

TEST_F(NumericTest, RoundingAndWholeNumbers) {
    CheckAll({
        {"ROUND", {R(1234.5678)}, R(1235)},
        {"ROUND", {R(1234.5678), I(2)}, R(1234.57)},
        {"ROUND", {R(1234.5678), I(300)}, R(1234.5678)}, // low 8 bits: 44 decimals
        {"ROUND", {R(2.345), I(2)}, R(2.35)},
        {"ROUND", {R(-2.5)}, R(-3)},
        {"ROUND", {R(0.5)}, R(1)},
        {"ROUND", {R(-0.4)}, R(0)},
        {"ROUND", {R(123456789012345678.0)}, R(123456789012346000.0)},
        {"ROUND", {T("2.5"), I(0)}, R(3)},
        {"INT", {R(-2.7)}, R(-2)},
        {"INT", {R(2.7)}, R(2)},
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
    EXPECT_TRUE(SameValue(Call("MIN", {R(2.0), I(2)}), R(2.0)));
}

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

TEST_F(NumericTest, RandStaysInItsRangeForEverySeed) {
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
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
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::unique(draws.begin(), draws.end()), draws.end()); // neighbouring readings differ
}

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

TEST_F(NumericTest, StrAndStrZeroFitTheFixedPointTextToTheWidth) {
    CheckAll({
        {"STR", {R(3.14159), I(6), I(2)}, T("  3.14")},
        {"STR", {I(12345), I(3)}, T("1E4")}, // the general form with the digits that fit
        {"STR", {I(7), I(0)}, T("7")},
        {"STR", {I(7), I(-1)}, T("")},
        {"STR", {R(2.5), I(5)}, T("    3")},
        {"STR", {R(-2.5), I(5)}, T("   -3")},
        {"STR", {R(-0.4), I(3)}, T("  0")},
        {"STR", {R(1.005), I(8), I(2)}, T("    1.00")}, // 1.005 is 1.00499999999999989...
        {"STR", {R(0.125), I(6), I(2)}, T("  0.13")},
        {"STR", {R(12.5), I(10), I(-2)}, T("        13")}, // negative decimals act as none
        {"STR", {R(1234567), I(10), I(2)}, T("1234567.00")},
        {"STR", {R(1e20), I(20)}, T("                1E20")},
        {"STR", {R(123456.789), I(4)}, T(" 1E5")},
        {"STR", {R(0.000123), I(10), I(5)}, T("   0.00012")},
        {"STR", {R(99.99), I(4), I(1)}, T(" 100")}, // 100.0 does not fit; one decimal less does
        {"STRZERO", {I(5), I(3)}, T("005")},
        {"STRZERO", {I(-5), I(4)}, T("-005")},
        {"STRZERO", {R(3.14159), I(7), I(3)}, T("003.142")},
    });
}

// A text cut to the width would read as another number; the sign and every whole digit stay,
// decimals are rounded away first, then the general form is used, and the overflow mark last.
TEST_F(NumericTest, StrNeverLosesADigitOrTheSign) {
    CheckAll({
        {"STR", {I(-100000), I(6)}, T("  -1E5")},
        {"STR", {I(-100000), I(7)}, T("-100000")},
        {"STR", {I(-100000), I(8), I(1)}, T(" -100000")},
        {"STR", {I(-100000), I(9), I(1)}, T("-100000.0")},
        {"STR", {I(-12345), I(5)}, T(" -1E4")},
        {"STR", {I(-12345), I(6)}, T("-12345")},
        {"STR", {I(-12345), I(7)}, T(" -12345")},
        {"STR", {I(12345), I(5)}, T("12345")},
        {"STR", {I(12345), I(4)}, T(" 1E4")},
        {"STR", {I(12345), I(6)}, T(" 12345")},
        {"STR", {I(-5), I(2)}, T("-5")},
        {"STR", {I(-5), I(1)}, T("*")},
        {"STR", {I(-15), I(2)}, T("**")},
        {"STR", {R(1e20), I(4)}, T("1E20")},
        {"STR", {R(1e20), I(3)}, T("***")},
        {"STR", {R(-1.5e20), I(7)}, T("-1.5E20")},
        {"STR", {R(-1.5e20), I(6)}, T(" -2E20")},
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
        {"STRZERO", {I(-100000), I(6)}, T("-001E5")},
        {"STRZERO", {I(-100000), I(3)}, T("***")},
    });
}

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
        {"ROUND", {R(5e15), I(-16)}, R(0)},
        {"ROUND", {R(9e300), I(-16)}, R(0)},
        {"ROUND", {R(0), I(-5)}, R(0)},
        {"ROUND", {R(2.5), I(0)}, R(3)},
        {"ROUND", {R(1.25), I(1)}, R(1.3)},
        {"ROUND", {R(1.5), I(16)}, R(1.5)},
        {"ROUND", {R(1.5), I(256)}, R(2)}, // counts above 15 keep their low 8 bits
    });
}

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
