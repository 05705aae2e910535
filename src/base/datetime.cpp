// Calendar arithmetic for day numbers and the fixed date and time texts.
#include "base/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quillmox {
namespace {

// The day number of 01.01.1970.
constexpr long long kUnixEpochDay = 25569;

// Days since 01.01.1970 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months 11 and 12 of the year before, so a leap day falls at
    // the end of the shifted year and never moves the later month offsets.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days: a negative y first subtracts 399 so it
    // rounds down, not toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day of the shifted year counted from 1 March. For 1 March 2000: m = 3, so (153 * 0 + 2)
    // / 5 + 1 - 1 = 0, which gives era 5, doe 0 and 5 * 146097 - 719468 = 11017 days since 1970.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Any month other than 2, 4, 6, 9 or 11 gets 31 days, including an out-of-range month. Callers
// check the month first.
int DaysInMonth(int month, int year) {
    if (month == 2) return IsLeapYear(year) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

bool TryEncodeDate(int year, int month, int day, double& dayNumber) {
    // DaysInMonth is only reached once month is known to lie in 1 to 12, because || stops at the
    // first failed range test.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    // The date is shifted from days since 1970 to the day-number origin. For 01.03.2000: 11017 +
    // 25569 = 36586.
    dayNumber = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDay);
    return true;
}

// The whole days of a day number, held to +-5e11 days (over a billion years, so every year still
// fits an int) and 0 for NaN: converting a larger double to an integer is undefined.
namespace {
long long WholeDays(double dayNumber) {
    constexpr double kLimit = 5e11;
    // NaN is the only value not equal to itself.
    if (!(dayNumber == dayNumber)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(dayNumber, -kLimit, kLimit)));
}
} // namespace

CivilDate DecodeDate(double dayNumber) {
    // Inverse of DaysFromCivil (Howard Hinnant's civil_from_days).
    const long long z = WholeDays(dayNumber) - kUnixEpochDay + 719468;
    // The same 400-year era split as in DaysFromCivil, with a floor for negative day counts. Day
    // number 36586 gives z = 730485, era 5, doe 0, and that traces back to 01.03.2000.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // The year taken from the March-based count is one less for January and February, so it is
    // added back here.
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

ClockTime DecodeTime(double dayNumber) {
    // The fraction is taken as a magnitude, so -1.25 reads as 06:00, like 1.25.
    double frac = std::fabs(dayNumber - std::trunc(dayNumber));
    long long ms = std::llround(frac * 86400000.0);
    // A fraction within half a millisecond of a whole day would round to 24:00. It stays at
    // 23:59:59.999 instead, so the time never spills into the date.
    if (ms >= 86400000) ms = 86399999;
    ClockTime t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

int DayOfWeek(double dayNumber) {
    // Day 0 (30.12.1899) was a Saturday.
    long long n = WholeDays(dayNumber);
    // The outer + 7 and % 7 keep the remainder non-negative for days before day 0. n = 0 gives 6,
    // Saturday (7). n = -1 gives 5, Friday (6).
    long long r = ((n + 6) % 7 + 7) % 7; // 0 = Sunday
    return static_cast<int>(r) + 1;
}

std::string DateText(double dayNumber) {
    CivilDate c = DecodeDate(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.day, c.month, c.year);
    return buf;
}

std::string TimeText(double dayNumber) {
    ClockTime t = DecodeTime(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string DateTimeText(double dayNumber) {
    std::string s = DateText(dayNumber);
    ClockTime t = DecodeTime(dayNumber);
    // Midnight shows the date alone. Any nonzero millisecond keeps the time, even when it shows as
    // 00:00:00.
    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) s += " " + TimeText(dayNumber);
    return s;
}

bool ParseDateText(std::string_view text, int currentYear, double& dayNumber) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    text = text.substr(b, e - b);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running i up to text.size() closes the last part. "1.2.2024" gives "1", "2" and "2024". An
    // empty text gives one empty part, which fails below.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() == 3 && parts[2].empty()) parts.pop_back(); // "01.02." reads as day and month
    if (parts.size() < 2 || parts.size() > 3) return false;
    int nums[3] = {0, 0, currentYear};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // An empty part from ".." or a leading "." fails. More than four digits fail, which also
        // bounds n.
        if (parts[i].empty() || parts[i].size() > 4) return false;
        int n = 0;
        for (char c : parts[i]) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        nums[i] = n;
    }
    // Only one- and two-digit years are windowed; "0024" stays year 24. With currentYear 2024 the
    // window starts at 1974. "24" gives 1900 + 24 = 1924, below 1974, so 2024. "75" gives 1975.
    if (parts.size() == 3 && parts[2].size() <= 2) {
        int windowStart = currentYear - 50;
        int year = windowStart / 100 * 100 + nums[2];
        if (year < windowStart) year += 100;
        nums[2] = year;
    }
    // nums holds day, month and year in the order written.
    return TryEncodeDate(nums[2], nums[1], nums[0], dayNumber);
}

} // namespace quillmox
