// Date and time functions, the date difference, its words and the check of date texts.
#include "function_test_support.h"

#include "functions/dates.h"

namespace quillmox::testing {
namespace {

class DatesTest : public FunctionTest {
protected:
    // The date-part functions answer with a UInt16, and SameValue compares kinds, so expectations
    // must be built with this helper rather than I.
    Value U(int v) { return Value::UInt16(static_cast<std::uint16_t>(v)); }
};

TEST_F(DatesTest, ClockFunctionsReadTheServicesClock) {
    // 250 in the last field shows up as the .25 of a second. SECONDS is 13*3600 + 45*60 + 30.25 =
    // 49530.25, and TIME is that count over 86400 as a day fraction.
    services.clock = {2024, 1, 5, 13, 45, 30, 250};
    CheckAll({
        {"DATE", {}, D(2024, 1, 5)},
        {"TIME", {}, Value::Date((13 * 3600 + 45 * 60 + 30.25) / 86400.0)},
        {"SECONDS", {}, R(49530.25)},
    });
}

TEST_F(DatesTest, PartsOfADate) {
    // Day number 0 is 30.12.1899, and DOW gives it 7 while Sunday 7.1.2024 gives 1, so Sunday
    // counts as 1. The time fraction does not move the day. -1.5 lands one day before the origin,
    // on the 29th. A text is converted as a number, so a dotted date text fails.
    CheckAll({
        {"DAY", {I(0)}, U(30)},
        {"MONTH", {I(0)}, U(12)},
        {"YEAR", {I(0)}, U(1899)},
        {"DOW", {I(0)}, U(7)},
        {"DOW", {D(2024, 1, 7)}, U(1)},
        {"DAY", {D(2024, 2, 29, 0.75)}, U(29)},
        {"YEAR", {T("45296")}, U(2024)}, // a text must convert as a number
        {"DAY", {R(-1.5)}, U(29)},
        {"DAY", {R(1e10)}, Value(), "Range check error"},
        {"YEAR", {T("05.01.2024")}, Value(), "Could not convert variant of type (String) into type (Double)"},
    });
}

TEST_F(DatesTest, NamesFollowTheLanguage) {
    session.LanguageCode = "rus";
    // In Russian, CMONTH and MDY use the nominative month name, while DMY uses the genitive
    // ("января"). The day is padded to two digits, but the year 987 is not padded.
    CheckAll({
        {"CMONTH", {D(2024, 7, 1)}, T("Июль")},
        {"CMONTH", {D(2024, 9, 1)}, T("Сентябрь")},
        {"CDOW", {D(2024, 1, 6)}, T("Субота")},
        {"CDOW", {D(2024, 1, 7)}, T("Воскресенье")},
        {"DMY", {D(2024, 1, 5)}, T("05 января 2024")},
        {"MDY", {D(2024, 1, 5)}, T("Январь 05, 2024")},
        {"DMY", {D(987, 3, 15)}, T("15 марта 987")},
    });
    session.LanguageCode = "eng";
    CheckAll({
        {"CMONTH", {D(2024, 7, 1)}, T("July")},
        {"CMONTH", {D(2024, 6, 30)}, T("June")},
        {"CMONTH", {D(2024, 8, 1)}, T("August")},
        {"DMY", {D(2024, 7, 4)}, T("04 July 2024")},
        {"MDY", {D(2024, 7, 4)}, T("July 04, 2024")},
        {"CMONTH", {D(2024, 9, 1)}, T("September")},
        {"CDOW", {D(2024, 1, 3)}, T("Wednesday")},
        {"DMY", {D(2024, 1, 5)}, T("05 January 2024")},
        {"MDY", {D(2024, 1, 5)}, T("January 05, 2024")},
    });
}

TEST_F(DatesTest, DateTexts) {
    // Only the low 16 bits of the second argument pick the form. 0 (from 65536) and 1 give
    // dd.mm.yyyy, while 2 and 65535 give yyyymmdd. DTOS pads the year to four digits, so year 5
    // becomes 0005.
    CheckAll({
        {"DTOC", {D(2024, 1, 5)}, T("05.01.2024")},
        {"DTOC", {D(2024, 1, 5), I(1)}, T("05.01.2024")},
        {"DTOC", {D(2024, 1, 5), I(2)}, T("20240105")},
        {"DTOC", {D(2024, 1, 5), I(65536)}, T("05.01.2024")}, // low 16 bits: 0
        {"DTOC", {D(2024, 1, 5), I(-1)}, T("20240105")},      // low 16 bits: 65535
        {"DTOC", {D(2024, 1, 5, 0.5)}, T("05.01.2024")},
        {"DTOS", {D(2024, 1, 5)}, T("20240105")},
        {"DTOS", {D(5, 6, 7)}, T("00050607")},
    });
}

TEST_F(DatesTest, CtodReadsDayMonthYear) {
    services.clock.year = 2024;
    // Spaces and one-digit parts are accepted. A missing year comes from services.clock.year. With
    // the clock at 2024, the two-digit year 75 reads as 1975 and 73 as 2073. Refusals quote the
    // text.
    CheckAll({
        {"CTOD", {T("05.01.2024")}, D(2024, 1, 5)},
        {"CTOD", {T("  5.1.2024 ")}, D(2024, 1, 5)},
        {"CTOD", {T("29.02")}, D(2024, 2, 29)},
        {"CTOD", {T("1.1.75")}, D(1975, 1, 1)},
        {"CTOD", {T("1.1.73")}, D(2073, 1, 1)},
        {"CTOD", {T("29.02.2023")}, Value(), "'29.02.2023' is not a valid date"},
        {"CTOD", {T("abc")}, Value(), "'abc' is not a valid date"},
        {"CTOD", {T("")}, Value(), "'' is not a valid date"},
    });
    services.clock.year = 2023;
    // The same 29.02 is refused once the clock year is not a leap year.
    Check({"CTOD", {T("29.02")}, Value(), "'29.02' is not a valid date"});
}

TEST_F(DatesTest, GoMonthCutsTheDayAndKeepsTheTime) {
    // The day is cut to the last day of the target month, so 31.01.2024 plus 1 gives 29.02 and
    // plus 13 gives 28.02.2025. A time fraction such as 0.25 is carried over. Results outside
    // years 1 to 9999 are range errors, as is a huge count.
    CheckAll({
        {"GOMONTH", {D(2024, 1, 31), I(1)}, D(2024, 2, 29)},
        {"GOMONTH", {D(2024, 1, 31), I(-1)}, D(2023, 12, 31)},
        {"GOMONTH", {D(2024, 1, 31), I(13)}, D(2025, 2, 28)},
        {"GOMONTH", {D(2024, 3, 15, 0.25), I(-14)}, D(2023, 1, 15, 0.25)},
        {"GOMONTH", {D(2024, 1, 31), I(0)}, D(2024, 1, 31)},
        {"GOMONTH", {D(9999, 12, 1), I(1)}, Value(), "Range check error"},
        {"GOMONTH", {D(1, 1, 1), I(-1)}, Value(), "Range check error"},
        {"GOMONTH", {D(2024, 1, 1), I(2000000000)}, Value(), "Range check error"},
    });
}

TEST_F(DatesTest, LeapYearsUseTheLow16Bits) {
    // Only the low 16 bits count, so 65536+2024 is read as 2024.
    CheckAll({
        {"ISLEAPYEAR", {I(2000)}, L(true)},
        {"ISLEAPYEAR", {I(2024)}, L(true)},
        {"ISLEAPYEAR", {I(1900)}, L(false)},
        {"ISLEAPYEAR", {I(2023)}, L(false)},
        {"ISLEAPYEAR", {I(65536 + 2024)}, L(true)},
    });
}

TEST_F(DatesTest, AdatesGivesTheDifferenceAndAddsToTheTotal) {
    session.LanguageCode = "rus";
    // Every ADATES call adds its difference to session.AdatesTotal and counts itself. The four
    // calls, including the Russian one, give count 4 and months 2+2 = 4. The order of the two
    // dates does not change the difference.
    Check({"ADATES", {D(2024, 1, 5), D(2024, 1, 5)}, T("0 лет, 0 месяцев, 0 дней")});
    session.LanguageCode = "eng";
    Check({"ADATES", {D(2024, 1, 5), D(2024, 1, 5)}, T("0 years, 0 months, 0 days")});
    Check({"ADATES", {D(2023, 3, 31), D(2023, 1, 31)}, T("0 years, 2 months, 0 days")});
    Check({"ADATES", {D(2023, 1, 31), D(2023, 3, 31)}, T("0 years, 2 months, 0 days")});
    EXPECT_EQ(session.AdatesTotal.count, 4);
    EXPECT_EQ(session.AdatesTotal.total.months, 4);
    EXPECT_EQ(session.AdatesTotal.total.days, 0);

    // After the reset, 7m20d twice makes 14 months 40 days, carried into 1 year, 3 months, 10
    // days.
    session.AdatesTotal = {};
    Check({"ADATES", {D(2023, 1, 1), D(2023, 8, 21)}, T("0 years, 7 months, 20 days")});
    Check({"ADATES", {D(2023, 1, 1), D(2023, 8, 21)}, T("0 years, 7 months, 20 days")});
    EXPECT_EQ(DifferenceText(session.AdatesTotal.total, "eng"), "1 year, 3 months, 10 days");
    EXPECT_EQ(session.AdatesTotal.count, 2);

    // The 0.5 time fraction makes the span 1.5 days, which is not whole, and the call fails.
    Check({"ADATES", {D(2024, 1, 5, 0.5), D(2024, 1, 7)}, Value(), "'1.5' is not a valid integer value"});
}

TEST(DateDifference, CountsWholeMonthsFromTheEarlierDate) {
    struct Row {
        int y1, m1, d1, y2, m2, d2;
        int years, months, days;
    };
    const Row rows[] = {
        {2023, 1, 15, 2023, 3, 15, 0, 2, 0},    {2023, 1, 31, 2023, 3, 31, 0, 2, 0},
        {2023, 1, 31, 2023, 2, 28, 0, 1, 0},    {2023, 1, 30, 2023, 3, 1, 0, 1, 1},
        {2012, 12, 31, 2024, 1, 5, 11, 0, 5},   {2024, 8, 31, 2024, 11, 30, 0, 3, 0},
        {2000, 1, 1, 2026, 12, 11, 26, 11, 10}, {2024, 2, 29, 2025, 2, 28, 1, 0, 0},
        {2024, 1, 1, 2024, 1, 31, 0, 0, 30},    {1, 1, 1, 9999, 12, 31, 9998, 11, 30},
        {2023, 12, 31, 2024, 1, 1, 0, 0, 1},
    };
    for (const Row& r : rows) {
        double a = 0, b = 0;
        ASSERT_TRUE(TryEncodeDate(r.y1, r.m1, r.d1, a));
        ASSERT_TRUE(TryEncodeDate(r.y2, r.m2, r.d2, b));
        SCOPED_TRACE(DateText(a) + " - " + DateText(b));
        // Each row is checked in both orders, so the difference must be symmetric. 31.01 to 28.02
        // and 29.02.2024 to 28.02.2025 count as whole months and years: a cut month end still
        // completes the month.
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            DateDifferenceValue v = DateDifference(x, y);
            EXPECT_EQ(v.years, r.years);
            EXPECT_EQ(v.months, r.months);
            EXPECT_EQ(v.days, r.days);
        }
    }
}

TEST(DateDifference, AddCarriesThirtyDaysAndTwelveMonths) {
    // 20+20 = 40 days carries one month and leaves 10, and 7+7+1 = 15 months gives 1 year 3. In
    // the second sum, 29+1 days make a month, which gives 12 months and a fourth year.
    DateDifferenceValue v = AddDifference({0, 7, 20}, {0, 7, 20});
    EXPECT_EQ(v.years, 1);
    EXPECT_EQ(v.months, 3);
    EXPECT_EQ(v.days, 10);
    v = AddDifference({1, 11, 29}, {2, 0, 1});
    EXPECT_EQ(v.years, 4);
    EXPECT_EQ(v.months, 0);
    EXPECT_EQ(v.days, 0);
}

TEST(DateDifference, WordsFollowTheLastDigitAndTheTeens) {
    struct Row {
        int n;
        const char* years;
        const char* months;
        const char* days;
    };
    // The teens rule takes n itself, 11 to 19. So 111 follows its last digit 1 and gives "год",
    // 112 gives "года", and 115 gives "лет". In English only 1 takes the singular; 21 still gives
    // "days".
    const Row rows[] = {
        {0, "лет", "месяцев", "дней"},  {1, "год", "месяц", "день"},    {2, "года", "месяца", "дня"},
        {4, "года", "месяца", "дня"},   {5, "лет", "месяцев", "дней"},  {11, "лет", "месяцев", "дней"},
        {19, "лет", "месяцев", "дней"}, {21, "год", "месяц", "день"},   {22, "года", "месяца", "дня"},
        {111, "год", "месяц", "день"},  {112, "года", "месяца", "дня"}, {115, "лет", "месяцев", "дней"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(Cp1251ToUtf8(YearsWord(r.n, "rus")), r.years);
        EXPECT_EQ(Cp1251ToUtf8(MonthsWord(r.n, "rus")), r.months);
        EXPECT_EQ(Cp1251ToUtf8(DaysWord(r.n, "rus")), r.days);
    }
    EXPECT_EQ(YearsWord(1, "eng"), "year");
    EXPECT_EQ(YearsWord(0, "eng"), "years");
    EXPECT_EQ(MonthsWord(11, "eng"), "months");
    EXPECT_EQ(DaysWord(21, "eng"), "days");
    EXPECT_EQ(Cp1251ToUtf8(DifferenceText({1, 2, 5}, "rus")), "1 год, 2 месяца, 5 дней");
    EXPECT_EQ(DifferenceText({1, 2, 5}, "eng"), "1 year, 2 months, 5 days");
}

TEST(DateDifference, IsDateText) {
    // Spaces around each part and a trailing part after a full date are accepted. The day must fit
    // its month, the month must be 1 to 12, and the year 1 to 9999. Two parts, empty parts and an
    // overlong number are refused.
    const char* accepted[] = {"29.02.2024", "1.2.2023", " 01 . 02 . 2023 ",
                              "31.12.9999", "1.1.1",    "5.6.2024.7"};
    for (const char* s : accepted)
        EXPECT_TRUE(IsDateText(s)) << s;
    const char* refused[] = {"29.02.2023", "31.04.2023", "10.13.2023", "00.01.2023", "12.2023",
                             "",           "1.1.0",      "1.1.10000",  "..",         "99999999999.1.2024"};
    for (const char* s : refused)
        EXPECT_FALSE(IsDateText(s)) << s;
}

} // namespace
} // namespace quillmox::testing
