// How results are shown: bases, decimals, digit groups, kinds and styles.
#include "base/codepage.h"
#include "base/datetime.h"
#include "interpreter/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmox {
namespace {

// One formatting check: a value, the base and the decimals passed to FormatResult, and the
// expected text in UTF-8.
struct FormatCase {
    Value value;
    // Base 10 gives the plain or the exponent decimal form. These tables also use 16, 8 and 2.
    int base;
    // Decimals requested. Whatever this is, a real never shows more than 15 significant digits,
    // and a whole result such as 2 shows no decimal point.
    int decimals;
    const char* shown;
};

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, Shows) {
    const FormatCase& c = GetParam();
    // FormatResult returns CP1251 text, so it is converted before the comparison; this matters for
    // the logical case shown as "Да". ',' is the digit-group separator.
    EXPECT_EQ(Cp1251ToUtf8(FormatResult(c.value, c.base, c.decimals, ',')), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, Format,
    ::testing::Values(
        FormatCase{Value::Real(2.5), 10, 2, "2.5"}, FormatCase{Value::Real(1.0 / 3), 10, 2, "0.33"},
        FormatCase{Value::Real(2), 10, 2, "2"}, FormatCase{Value::Real(1234567.891), 10, 2, "1,234,567.89"},
        FormatCase{Value::Real(1.0 / 3), 10, 0, "3.33333333333333E-1"},
        FormatCase{Value::Real(100), 10, 0, "100"}, FormatCase{Value::Int32(-1234), 10, 2, "-1,234"},
        FormatCase{Value::Real(-0.001), 10, 2, "-1E-3"}, FormatCase{Value::Real(0.125), 10, 2, "0.13"},
        FormatCase{Value::Real(2.675), 10, 2, "2.68"},
        FormatCase{Value::Real(1e20), 10, 2, "100,000,000,000,000,000,000"},
        FormatCase{Value::Real(123456789012345678.0), 10, 0, "123,456,789,012,346,000"},
        FormatCase{Value::Real(1.0 / 3), 10, 18, "0.333333333333333"},
        FormatCase{Value::Real(1.0 / 3), 10, 40, "0.333333333333333"},
        FormatCase{Value::Real(0.1), 10, 30, "0.1"},
        FormatCase{Value::Int64(9000000000000000000), 10, 2, "9,000,000,000,000,000,000"},
        // Whole numbers below 2^53 keep every digit; from 2^53 on a real shows 15 significant
        // digits.
        FormatCase{Value::Real(9007199254740991.0), 10, 0, "9,007,199,254,740,991"},
        FormatCase{Value::Real(-9007199254740992.0), 10, 2, "-9,007,199,254,740,990"},
        FormatCase{Value::Real(-0.0), 10, 2, "0"}, FormatCase{Value::Real(0.5), 10, 0, "1"},
        FormatCase{Value::Real(-1234567.0), 10, 3, "-1,234,567"}));

INSTANTIATE_TEST_SUITE_P(
    OtherBases, Format,
    ::testing::Values(
        FormatCase{Value::Real(255), 16, 2, "FF"}, FormatCase{Value::Real(10), 16, 2, "0A"},
        FormatCase{Value::Real(-1), 16, 2, "FFFFFFFFFFFFFFFF"}, FormatCase{Value::Real(2.9), 16, 2, "02"},
        FormatCase{Value::Real(-2.9), 16, 2, "FFFFFFFFFFFFFFFE"}, FormatCase{Value::Real(8), 8, 2, "10"},
        FormatCase{Value::Real(7), 8, 2, "07"}, FormatCase{Value::Real(64), 8, 2, "100"},
        FormatCase{Value::Real(-8), 8, 2, "1777777777777777777770"}, FormatCase{Value::Real(5), 2, 2, "0101"},
        FormatCase{Value::Real(16), 2, 2, "00010000"}, FormatCase{Value::Real(256), 2, 2, "000100000000"},
        FormatCase{Value::Real(16777216), 2, 2, "16777216 (dec)"}, FormatCase{Value::Real(0), 2, 2, "0"},
        FormatCase{Value::Real(-5), 2, 2, "-5 (dec)"}, FormatCase{Value::Real(1e30), 16, 2, "1E30 (dec)"},
        FormatCase{Value::Logical(true), 16, 2, "Да"}));

// A number never looks like one of the chosen base when it is not: octal holds the 64-bit whole
// part like hexadecimal, and what still does not fit is decimal text marked " (dec)".
INSTANTIATE_TEST_SUITE_P(
    BaseLimits, Format,
    ::testing::Values(FormatCase{Value::Real(1e10), 8, 2, "112402762000"},
                      FormatCase{Value::Real(4294967296.0), 8, 2, "40000000000"},
                      FormatCase{Value::Int64(9223372036854775807), 8, 2, "777777777777777777777"},
                      FormatCase{Value::Int64(INT64_MIN), 8, 2, "1000000000000000000000"},
                      FormatCase{Value::Real(-1), 8, 2, "1777777777777777777777"},
                      FormatCase{Value::Real(1e19), 8, 2, "1E19 (dec)"},
                      FormatCase{Value::Real(-1e19), 16, 2, "-1E19 (dec)"},
                      FormatCase{Value::Real(9.3e18), 16, 2, "9.3E18 (dec)"},
                      FormatCase{Value::Real(9.2e18), 16, 2, "7FACF7419D980000"},
                      FormatCase{Value::Int64(INT64_MIN), 16, 2, "8000000000000000"},
                      FormatCase{Value::Real(1e10), 16, 2, "2540BE400"},
                      FormatCase{Value::Real(1e10), 2, 2, "10000000000 (dec)"},
                      FormatCase{Value::Real(2097151), 2, 2, "2097151 (dec)"},
                      FormatCase{Value::Real(1048575), 2, 2, "11111111111111111111"},
                      FormatCase{Value::Real(2097152), 2, 2, "2097152 (dec)"},
                      FormatCase{Value::Real(-1), 2, 2, "-1 (dec)"},
                      FormatCase{Value::Real(1.0 / 0.0), 16, 2, "INF (dec)"},
                      FormatCase{Value::Real(1e10), 10, 2, "10,000,000,000"}));

// At most 15 significant digits are shown, so more decimals never bring noise digits of the
// binary fraction.
INSTANTIATE_TEST_SUITE_P(
    ManyDecimals, Format,
    ::testing::Values(
        FormatCase{Value::Real(0.1 + 0.2), 10, 2, "0.3"}, FormatCase{Value::Real(0.1 + 0.2), 10, 16, "0.3"},
        FormatCase{Value::Real(0.1 + 0.2), 10, 17, "0.3"}, FormatCase{Value::Real(0.1 + 0.2), 10, 18, "0.3"},
        FormatCase{Value::Real(0.1 + 0.2), 10, 19, "0.3"}, FormatCase{Value::Real(0.1 + 0.2), 10, 20, "0.3"},
        FormatCase{Value::Real(0.1 + 0.2), 10, 44, "0.3"}, FormatCase{Value::Real(0.1), 10, 17, "0.1"},
        FormatCase{Value::Real(0.1), 10, 19, "0.1"},
        FormatCase{Value::Real(1.0 / 3), 10, 17, "0.333333333333333"},
        FormatCase{Value::Real(1.0 / 3), 10, 15, "0.333333333333333"},
        FormatCase{Value::Real(-0.1 - 0.2), 10, 20, "-0.3"},
        FormatCase{Value::Real(1234.5), 10, 20, "1,234.5"},
        FormatCase{Value::Real(1e-10 / 3), 10, 30, "3.33333333333333E-11"}));

// A real shows at most 15 significant digits, rounded half away from zero from its binary value
// and then to the chosen decimals; whole numbers below 2^53 and 64-bit whole numbers show every
// digit; the digit groups are the same at every magnitude the plain form shows; a nonzero number
// that would show as 0, and one beyond 21 plain digits, takes the exponent form.
INSTANTIATE_TEST_SUITE_P(
    FifteenDigits, Format,
    ::testing::Values(
        FormatCase{Value::Real(4931039 - 644047.0551), 10, 10, "4,286,991.9449"},
        FormatCase{Value::Real(749332765.0 / 17), 10, 10, "44,078,397.9411765"},
        FormatCase{Value::Real(749332765.0 / 17), 10, 2, "44,078,397.94"},
        FormatCase{Value::Real(1.005), 10, 2, "1.01"}, FormatCase{Value::Real(-1.005), 10, 2, "-1.01"},
        FormatCase{Value::Real(1.0 / 3 * 3), 10, 15, "1"}, FormatCase{Value::Real(0.1 * 3), 10, 16, "0.3"},
        FormatCase{Value::Real(100000000000000.5), 10, 0, "100,000,000,000,001"},
        // 17 digits end in 50, the binary value lies below the half.
        FormatCase{Value::Real(38893351.0 * 59071 / 268794), 10, 10, "8,547,322.99426698"},
        FormatCase{Value::Real(420579770786.2345), 10, 2, "420,579,770,786.23"},
        FormatCase{Value::Real(100000000000000.5), 10, 2, "100,000,000,000,001"},
        FormatCase{Value::Real(0.1234567890123456789), 10, 255, "0.123456789012346"},
        FormatCase{Value::Real(999999999999999.9), 10, 2, "1,000,000,000,000,000"},
        FormatCase{Value::Real(126000002100000.0), 10, 2, "126,000,002,100,000"},
        FormatCase{Value::Real(126000002100000.02), 10, 2, "126,000,002,100,000"},
        FormatCase{Value::Real(1260000021000.02), 10, 2, "1,260,000,021,000.02"},
        FormatCase{Value::Real(315000105000.0), 10, 2, "315,000,105,000"},
        FormatCase{Value::Real(1152921504606846976.0), 10, 2, "1,152,921,504,606,850,000"},
        FormatCase{Value::Real(-1152921504606846976.0), 10, 2, "-1,152,921,504,606,850,000"},
        FormatCase{Value::Int64(INT64_MIN), 10, 2, "-9,223,372,036,854,775,808"},
        FormatCase{Value::Real(999999999999999e6), 10, 2, "999,999,999,999,999,000,000"},
        FormatCase{Value::Real(1e21), 10, 2, "1E21"}, FormatCase{Value::Real(-1.5e22), 10, 2, "-1.5E22"},
        FormatCase{Value::Real(6.674e-11), 10, 2, "6.674E-11"},
        FormatCase{Value::Real(-6.674e-11), 10, 10, "-0.0000000001"},
        FormatCase{Value::Real(6.674e-11), 10, 11, "0.00000000007"},
        FormatCase{Value::Real(0.004), 10, 2, "4E-3"}, FormatCase{Value::Real(0.005), 10, 2, "0.01"},
        FormatCase{Value::Real(-0.005), 10, 2, "-0.01"}, FormatCase{Value::Real(0.4), 10, 0, "4E-1"},
        FormatCase{Value::Real(4.9e-324), 10, 2, "4.94065645841247E-324"},
        FormatCase{Value::Real(1.7976931348623157e308), 10, 2, "1.79769313486232E308"},
        FormatCase{Value::Real(1.0 / 0.0), 10, 2, "INF"}));

// A '\0' separator turns digit grouping off, and rounding and the exponent form stay unchanged.
// Any other character, here a space, is placed between groups of three digits.
TEST(FormatResultGrouping, NoSeparatorGivesPlainDigits) {
    EXPECT_EQ(FormatResult(Value::Real(1234567.891), 10, 2, '\0'), "1234567.89");
    EXPECT_EQ(FormatResult(Value::Int64(INT64_MIN), 10, 2, '\0'), "-9223372036854775808");
    EXPECT_EQ(FormatResult(Value::Real(6.674e-11), 10, 2, '\0'), "6.674E-11");
    EXPECT_EQ(FormatResult(Value::Real(1234.5), 10, 2, ' '), "1 234.5");
}

// FormatResult's optional last argument receives the kind name of the value, and StyleForKindName
// maps that name to a style number; a default Value gives an empty name and style 0. The kind is
// compared as returned, without the code page conversion applied to the shown text.
TEST(FormatKinds, KindNamesPickStyles) {
    struct C {
        Value value;
        const char* shown;
        const char* kind;
        int style;
    };
    // Dates and times are doubles. EncodeTime gives the time-of-day part, and adding it to a date
    // gives both parts. A value with only a time part shows the time after a leading space, and 0
    // shows as empty text.
    double date = 0, time = EncodeTime(13, 5, 9, 0);
    // ASSERT stops the test if the date cannot be encoded, so the table is never built from a date
    // of 0.
    ASSERT_TRUE(TryEncodeDate(2024, 1, 5, date));
    const C cases[] = {{Value::Real(1), "1", "Цифровой", 9},
                       {Value::Text(Utf8ToCp1251("Жук")), "Жук", "Символьный", 7},
                       {Value::Date(date), "05.01.2024", "Дата", 8},
                       {Value::Date(date + time), "05.01.2024 13:05:09", "Дата", 8},
                       {Value::Date(time), " 13:05:09", "Время", 0},
                       {Value::Date(0), "", "Время", 0},
                       {Value::Logical(false), "Нет", "Логический", 13},
                       {Value(), "", "", 0}};
    for (const C& c : cases) {
        std::string kind;
        EXPECT_EQ(Cp1251ToUtf8(FormatResult(c.value, 10, 2, ',', &kind)), c.shown);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(StyleForKindName(kind), c.style);
    }
}

// In these cases a full stop is appended after a letter or a digit, a CP1251 Cyrillic letter
// included. None is appended after a closing quote, a full stop or an exclamation mark.
TEST(FormatText, CompileErrorFullStopRule) {
    EXPECT_EQ(CompileErrorText("String 1, Error in expression"), "String 1, Error in expression.");
    EXPECT_EQ(CompileErrorText("Line 3"), "Line 3.");
    EXPECT_EQ(CompileErrorText("Unknown variable \"X\""), "Unknown variable \"X\"");
    EXPECT_EQ(CompileErrorText("Done."), "Done.");
    EXPECT_EQ(CompileErrorText("Mistake !"), "Mistake !");
    EXPECT_EQ(Cp1251ToUtf8(CompileErrorText(Utf8ToCp1251("не определен"))), "не определен.");
}

// Unlike FormatResult, FormatGroupedNumber pads the fraction with zeros to exactly the given
// decimals. 0.1 + 0.2 is first rounded to 15 significant digits, giving 0.3, and is then written
// to 20 decimals. A value too small to show, such as 6.674e-11 at 2 decimals, still takes the
// exponent form.
TEST(FormatText, GroupedNumberKeepsItsZeros) {
    EXPECT_EQ(FormatGroupedNumber(Value::Real(1234.5), 3, ' '), "1 234.500");
    EXPECT_EQ(FormatGroupedNumber(Value::Real(-1234567), 0, ','), "-1,234,567");
    EXPECT_EQ(FormatGroupedNumber(Value::Real(0.1 + 0.2), 20, ','), "0.30000000000000000000");
    // 2.675 rounds to 2.68 here too, by the same 15-digit rounding as FormatResult.
    EXPECT_EQ(FormatGroupedNumber(Value::Real(2.675), 2, ','), "2.68");
    EXPECT_EQ(FormatGroupedNumber(Value::Real(6.674e-11), 2, ','), "6.674E-11");
    // INT64_MAX keeps all 19 digits, grouped, and gets its one decimal as a zero.
    EXPECT_EQ(FormatGroupedNumber(Value::Int64(INT64_MAX), 1, ','), "9,223,372,036,854,775,807.0");
}

} // namespace
} // namespace quillmox
