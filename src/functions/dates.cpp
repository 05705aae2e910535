// Date and time functions, and the date difference with its words in both languages.
#include "functions/dates.h"

#include "base/codepage.h"
#include "functions/computations.h"
#include "base/system_services.h"
#include "base/datetime.h"
#include "base/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace quillmox {
namespace {

// One full Gregorian 400-year cycle in days; the calendar repeats exactly after it, so a date 400
// years later lies exactly this many days on.
constexpr double kDaysIn400Years = 146097.0;

using NameList = std::array<std::string, 12>;

// Converts the UTF-8 names, in order, into the 12 slots; callers with fewer names pad the list
// with empty strings.
NameList ToCp1251(std::initializer_list<const char*> utf8) {
    NameList out;
    std::size_t i = 0;
    for (const char* s : utf8)
        out[i++] = Utf8ToCp1251(s);
    return out;
}

// month must be 1 to 12. Each list is converted once, on the first call, so the returned
// references stay valid; the genitive forms serve DMY, where the day stands before the month.
const std::string& MonthName(int month, bool russian, bool genitive) {
    static const NameList kNominative =
        ToCp1251({"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь",
                  "Октябрь", "Ноябрь", "Декабрь"});
    static const NameList kGenitive = ToCp1251({"января", "февраля", "марта", "апреля", "мая", "июня", "июля",
                                                "августа", "сентября", "октября", "ноября", "декабря"});
    static const NameList kEnglish = ToCp1251({"January", "February", "March", "April", "May", "June", "July",
                                               "August", "September", "October", "November", "December"});
    const NameList& list = russian ? (genitive ? kGenitive : kNominative) : kEnglish;
    return list[static_cast<std::size_t>(month - 1)];
}

// dow 1 is Sunday, the first entry, through 7 for Saturday; the empty entries only fill the 12
// slots.
const std::string& WeekdayName(int dow, bool russian) {
    static const NameList kRussian = ToCp1251({"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг",
                                               "Пятница", "Субота", "", "", "", "", ""});
    static const NameList kEnglish = ToCp1251(
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "", "", "", "", ""});
    return (russian ? kRussian : kEnglish)[static_cast<std::size_t>(dow - 1)];
}

// Only the exact code "rus" selects Russian; every other code, the empty one included, gets
// English.
bool IsRussian(const std::string& languageCode) {
    return languageCode == "rus";
}

// A day number whose calendar date exists (years 1 to 9999); anything else is a range error.
double CheckedDay(double day) {
    if (!IsCalendarDay(day)) ThrowRangeError();
    return day;
}

// The day number of a date of the years 1 to 10399; years past 9999 are reached by the 400-year
// cycle of the Gregorian calendar, which the date difference needs one month beyond 31.12.9999.
double EncodeDay(int year, int month, int day) {
    // A year of 10000 to 10399 is encoded 400 years earlier and one cycle added back, so a day in
    // year 10000 encodes as the same day and month of year 9600 plus 146097.
    double shift = 0;
    if (year > 9999) {
        year -= 400;
        shift = kDaysIn400Years;
    }
    double r = 0;
    if (!TryEncodeDate(year, month, day, r)) ThrowRangeError();
    return r + shift;
}

// n months after a valid day number; the year must stay within 1 to 10399.
double ShiftMonths(double day, std::int64_t months) {
    CivilDate c = DecodeDate(day);
    // The date becomes one count of months from year 0, so any shift is a single addition. The
    // year is floor division, also for a negative index, where C++ division truncates toward zero.
    // Example: year 5, month 1, shifted by -2: index 58, year 4, month 58 - 48 + 1 = 11.
    std::int64_t index = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
    std::int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    int month = static_cast<int>(index - year * 12) + 1;
    if (year < 1 || year > 10399) ThrowRangeError();
    int y = static_cast<int>(year);
    // The day is cut to the target month's length: day 31 shifted into a 30-day month becomes day
    // 30.
    double result = EncodeDay(y, month, std::min(c.day, DaysInMonth(month, y)));
    // The time of day is carried over by its size: added to a non-negative result and subtracted
    // from a negative one.
    double time = std::fabs(day - std::trunc(day));
    return result >= 0 ? result + time : result - time;
}

// Reads the general number text of a day count back as a whole number, as the days part of a
// difference must be.
int WholeDays(double days) {
    // The count is written as text and read back digit by digit, so a point, an exponent or any
    // other non-digit after an optional minus fails as an invalid integer naming that text. More
    // than 11 characters are refused before reading, so v cannot overflow, and values outside int
    // fail too.
    std::string text = GeneralNumberText(days);
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() > 11) ThrowInvalidInteger(text);
    std::int64_t v = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') ThrowInvalidInteger(text);
        v = v * 10 + (text[k] - '0');
    }
    if (i == 1) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ThrowInvalidInteger(text);
    return static_cast<int>(v);
}

// 0: год, 1: года, 2: лет. The last digit decides, except that 11 to 19 take the third form.
int RussianForm(int n) {
    // Examples: 1 and 21 give 0 (год), 3 gives 1 (года), 5, 10 and 14 give 2 (лет).
    std::string text = std::to_string(n);
    int d = text.back() - '0';
    if (d == 0 || (n >= 11 && n <= 19)) return 2;
    if (d == 1) return 0;
    if (d >= 5) return 2;
    return 1;
}

std::string Word(int n, const std::string& languageCode, const std::array<const char*, 3>& russian,
                 const char* singular, const char* plural) {
    // In English only exactly 1 takes the singular, so 0 takes the plural; the Russian forms are
    // converted to cp1251 on every call.
    if (IsRussian(languageCode)) return Utf8ToCp1251(russian[static_cast<std::size_t>(RussianForm(n))]);
    return n == 1 ? singular : plural;
}

double DayArg(const Value* args, int i) {
    return CheckedDay(args[i].asNumber());
}

std::string TwoDigits(int n) {
    char buf[16];
    // At least two digits: 5 gives "05", 123 stays "123".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Reorders DateText's fixed-width dd.mm.yyyy by position into yyyymmdd, the form DTOS returns.
std::string CompactDate(double day) {
    std::string t = DateText(day); // dd.mm.yyyy
    return t.substr(6, 4) + t.substr(3, 2) + t.substr(0, 2);
}

} // namespace

// ShiftMonths allows years up to 10399, so the second check is what keeps the results of GOMONTH
// within the calendar of years 1 to 9999.
double AddMonths(double dayNumber, int months) {
    CheckedDay(dayNumber);
    double r = ShiftMonths(dayNumber, months);
    CheckedDay(r);
    return r;
}

std::string WeekdayText(double dayNumber, const std::string& languageCode) {
    return WeekdayName(DayOfWeek(dayNumber), IsRussian(languageCode));
}

DateDifferenceValue DateDifference(double date1, double date2) {
    if (date1 == date2) return {};
    double earlier = CheckedDay(std::min(date1, date2));
    double later = CheckedDay(std::max(date1, date2));
    // Whole months: the largest k for which the earlier date k months on is not past the later one,
    // every k counted from the earlier date itself. (Chaining one-month steps would carry a day
    // that February cut to 28 into every later month: 31.01 to 31.03 would be 2 months, 3 days.)
    int months = 0;
    // Trace for 31.01 to 31.03 in a common year: k = 1 gives 28.02, not past; k = 2 gives 31.03,
    // not past; k = 3 gives 30.04, past, so months is 2 and days 0. The loop makes one ShiftMonths
    // call per month of the difference.
    while (ShiftMonths(earlier, months + 1) <= later)
        ++months;
    DateDifferenceValue v;
    v.years = months / 12;
    v.months = months % 12;
    // The days left from the earlier date shifted by the whole months to the later one; WholeDays
    // refuses a count whose text is not a whole number.
    v.days = WholeDays(later - ShiftMonths(earlier, months));
    return v;
}

// Every month counts as 30 days here. Example: 2 months 20 days plus 11 months 15 days: 35 days
// give 1 month and 5 days, then 14 months give 1 year and 2 months.
DateDifferenceValue AddDifference(const DateDifferenceValue& x, const DateDifferenceValue& y) {
    DateDifferenceValue r;
    int days = x.days + y.days;
    int months = x.months + y.months + days / 30;
    r.years = x.years + y.years + months / 12;
    r.months = months % 12;
    r.days = days % 30;
    return r;
}

std::string YearsWord(int n, const std::string& languageCode) {
    return Word(n, languageCode, {"год", "года", "лет"}, "year", "years");
}

std::string MonthsWord(int n, const std::string& languageCode) {
    return Word(n, languageCode, {"месяц", "месяца", "месяцев"}, "month", "months");
}

std::string DaysWord(int n, const std::string& languageCode) {
    return Word(n, languageCode, {"день", "дня", "дней"}, "day", "days");
}

// All three parts are always shown, zeros included: "1 year, 2 months, 5 days", or in Russian "1
// год, 2 месяца, 5 дней".
std::string DifferenceText(const DateDifferenceValue& v, const std::string& languageCode) {
    return std::to_string(v.years) + " " + YearsWord(v.years, languageCode) + ", " +
           std::to_string(v.months) + " " + MonthsWord(v.months, languageCode) + ", " +
           std::to_string(v.days) + " " + DaysWord(v.days, languageCode);
}

bool IsDateText(const std::string& s) {
    std::string fields[3];
    std::size_t field = 0;
    for (char c : s) {
        if (c == '.')
            ++field;
        else if (c >= '0' && c <= '9' && field < 3)
            fields[field].push_back(c);
    }
    std::int64_t numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (fields[i].empty()) return false;
        for (char c : fields[i]) {
            numbers[i] = numbers[i] * 10 + (c - '0');
            if (numbers[i] > std::numeric_limits<std::int32_t>::max()) return false;
        }
    }
    int month = static_cast<std::uint16_t>(numbers[1]);
    int day = static_cast<std::uint16_t>(numbers[0]);
    std::int64_t year = numbers[2];
    // Years the calendar of day numbers cannot hold are refused too: no date could be made of them.
    if (year < 1 || year > 9999) return false;
    return month >= 1 && month <= 12 && day != 0 && numbers[0] <= DaysInMonth(month, static_cast<int>(year));
}

Value ComputeDate(CallContext& ctx, const Value*) {
    LocalDateTime now = ctx.session.services.now();
    double day = 0;
    // A local date that cannot be encoded as a day number fails as a range error; TIME below
    // encodes only the time of day.
    if (!TryEncodeDate(now.year, now.month, now.day, day)) ThrowRangeError();
    return Value::Date(day);
}

Value ComputeTime(CallContext& ctx, const Value*) {
    LocalDateTime now = ctx.session.services.now();
    return Value::Date(EncodeTime(now.hour, now.minute, now.second, now.millisecond));
}

Value ComputeSeconds(CallContext& ctx, const Value*) {
    LocalDateTime now = ctx.session.services.now();
    // Seconds since midnight with the milliseconds as a fraction: 01:00:00.500 gives 3600.5.
    return Value::Real(now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0);
}

Value ComputeDay(CallContext&, const Value* args) {
    // DayArg refuses a number that is not a calendar day with a range error before DecodeDate sees
    // it, here and in the readers below.
    return Value::UInt16(static_cast<std::uint16_t>(DecodeDate(DayArg(args, 0)).day));
}

Value ComputeMonth(CallContext&, const Value* args) {
    return Value::UInt16(static_cast<std::uint16_t>(DecodeDate(DayArg(args, 0)).month));
}

Value ComputeYear(CallContext&, const Value* args) {
    return Value::UInt16(static_cast<std::uint16_t>(DecodeDate(DayArg(args, 0)).year));
}

Value ComputeDow(CallContext&, const Value* args) {
    return Value::UInt16(static_cast<std::uint16_t>(DayOfWeek(DayArg(args, 0))));
}

Value ComputeCdow(CallContext& ctx, const Value* args) {
    return Value::Text(WeekdayName(DayOfWeek(DayArg(args, 0)), IsRussian(ctx.session.LanguageCode)));
}

Value ComputeCmonth(CallContext& ctx, const Value* args) {
    return Value::Text(
        MonthName(DecodeDate(DayArg(args, 0)).month, IsRussian(ctx.session.LanguageCode), false));
}

// The two-digit day comes before the month name, which is genitive in Russian; MDY uses the
// nominative name.
Value ComputeDmy(CallContext& ctx, const Value* args) {
    CivilDate c = DecodeDate(DayArg(args, 0));
    const std::string& name = MonthName(c.month, IsRussian(ctx.session.LanguageCode), true);
    return Value::Text(TwoDigits(c.day) + " " + name + " " + std::to_string(c.year));
}

Value ComputeMdy(CallContext& ctx, const Value* args) {
    CivilDate c = DecodeDate(DayArg(args, 0));
    const std::string& name = MonthName(c.month, IsRussian(ctx.session.LanguageCode), false);
    return Value::Text(name + " " + TwoDigits(c.day) + ", " + std::to_string(c.year));
}

Value ComputeDtoc(CallContext&, const Value* args) {
    double day = DayArg(args, 0);
    // A second argument whose whole value is above 1 selects yyyymmdd; 0 and 1 give dd.mm.yyyy.
    bool compact = static_cast<std::uint16_t>(args[1].asWhole()) > 1;
    return Value::Text(compact ? CompactDate(day) : DateText(day));
}

Value ComputeDtos(CallContext&, const Value* args) {
    return Value::Text(CompactDate(DayArg(args, 0)));
}

Value ComputeCtod(CallContext& ctx, const Value* args) {
    std::string text = args[0].asText();
    double day = 0;
    // The current year from the session's clock goes to ParseDateText with the text; a rejected
    // text fails as an invalid date naming it.
    if (!ParseDateText(text, ctx.session.services.now().year, day)) ThrowInvalidDate(text);
    return Value::Date(day);
}

Value ComputeGoMonth(CallContext&, const Value* args) {
    double day = args[0].asNumber();
    return Value::Date(AddMonths(day, args[1].asWhole()));
}

Value ComputeIsLeapYear(CallContext&, const Value* args) {
    return Value::Logical(IsLeapYear(static_cast<std::uint16_t>(args[0].asWhole())));
}

Value ComputeAdates(CallContext& ctx, const Value* args) {
    double a = args[0].asNumber();
    double b = args[1].asNumber();
    // Each call adds its difference into the session's running total, with 30-day months, and
    // raises the count, so both build up over calls; only this call's difference is returned as
    // text.
    DateDifferenceValue v = b > a ? DateDifference(a, b) : DateDifference(b, a);
    AdatesAccumulator& total = ctx.session.AdatesTotal;
    total.total = AddDifference(total.total, v);
    total.count++;
    return Value::Text(DifferenceText(v, ctx.session.LanguageCode));
}

} // namespace quillmox
