// The date difference shared by ADATES, the calculator's total line and the date calculator, its
// words in both languages, and the check of a date text.
#pragma once

#include "base/session_state.h"

#include <string>

namespace quillmox {

// Whole years, months (0 to 11) and days between two day numbers, in either order. Fails with
// "'%s' is not a valid integer value" when the days part is not whole (dates with a time of day).
DateDifferenceValue DateDifference(double date1, double date2);
// The sum of two differences; days carry into months at 30 and months into years at 12.
DateDifferenceValue AddDifference(const DateDifferenceValue& x, const DateDifferenceValue& y);
// "1 год, 2 месяца, 5 дней" ("rus") or "1 year, 2 months, 5 days" (any other code); cp1251.
std::string DifferenceText(const DateDifferenceValue& v, const std::string& languageCode);
// True when s reads as day.month.year of an existing date (digits in up to three fields split
// at "."; other characters ignored) with a year from 1 to 9999.
bool IsDateText(const std::string& s);
// The word that follows the number n, cp1251: год/года/лет, месяц/месяца/месяцев, день/дня/дней
// for "rus"; year(s), month(s), day(s) otherwise.
std::string YearsWord(int n, const std::string& languageCode);
std::string MonthsWord(int n, const std::string& languageCode);
std::string DaysWord(int n, const std::string& languageCode);

// The name of a date's day of the week, as CDOW gives it ("rus": Russian, else English); cp1251.
std::string WeekdayText(double dayNumber, const std::string& languageCode);

// The day number n months after (before, for negative n) the given one, the day cut to the end of
// a shorter month and the time of day kept. Fails with "Range check error" outside years 1 to 9999.
double AddMonths(double dayNumber, int months);

} // namespace quillmox
