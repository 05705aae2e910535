// Day numbers (days since 30.12.1899, fraction = time of day) and their texts.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
// The day number of a valid calendar date; false when the date does not exist (or year < 1, > 9999).
bool TryEncodeDate(int year, int month, int day, double& dayNumber);
// Whether the whole part of a day number is a date of the calendar, 01.01.0001 to 31.12.9999
// (day numbers -693593 to 2958465; NaN is none).
inline bool IsCalendarDay(double dayNumber) {
    // The whole part is at least the first day exactly when the number lies above the day
    // before it, and at most the last day when it lies below the day after it.
    return dayNumber > -693594.0 && dayNumber < 2958466.0;
}
// The calendar date of the whole part of a day number (truncated toward zero).
CivilDate DecodeDate(double dayNumber);
double EncodeTime(int hour, int minute, int second, int millisecond);
// The time of day held in the fraction of a day number, rounded to the millisecond.
ClockTime DecodeTime(double dayNumber);
// 1 = Sunday … 7 = Saturday.
int DayOfWeek(double dayNumber);

// "dd.mm.yyyy".
std::string DateText(double dayNumber);
// "hh:mm:ss".
std::string TimeText(double dayNumber);
// The date text, then a blank and the time when the time of day is not midnight.
std::string DateTimeText(double dayNumber);

// Reads day.month[.year] (numbers separated by "."); a year of one or two digits falls in the
// hundred years that start 50 years before currentYear; a missing year is currentYear.
// Blanks around are allowed. False when the text is not a valid date.
bool ParseDateText(std::string_view text, int currentYear, double& dayNumber);

} // namespace quillmox
