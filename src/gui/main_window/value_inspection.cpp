// The inspector's texts for numbers, dates, texts and logicals.
#include "gui/main_window/value_inspection.h"

#include "base/datetime.h"
#include "base/decimal_digits.h"
#include "functions/dates.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <exception>
#include <string>

namespace quillmox {

namespace {

// The day numbers shown as dates: 01.01.1900 to 31.12.9999.
constexpr double kFirstPlausibleDay = 2;
constexpr double kLastPlausibleDay = 2958466;
// Character codes listed of a long text.
constexpr std::size_t kMaxCodes = 256;

QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// Digit groups of three in the whole part of a plain decimal text ("-1234.5").
QString Grouped(const std::string& plain, char separator) {
    // Example: "-1234.5" has sign 1 and end 5 at the point; after the '1' three digits remain, so
    // the text becomes "-1,234.5" with ','.
    const std::size_t sign = !plain.empty() && plain[0] == '-' ? 1 : 0;
    // Stopping at 'e' as well leaves an exponent ungrouped; the search starts after the sign so a
    // leading '-' is never grouped.
    std::size_t end = plain.find_first_of(".e", sign);
    if (end == std::string::npos) end = plain.size();
    std::string out = plain.substr(0, sign);
    for (std::size_t i = sign; i < end; ++i) {
        out += plain[i];
        const std::size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0) out += separator;
    }
    out += plain.substr(end);
    // The result goes through the cp1251 conversion, so a separator byte given in cp1251 comes out
    // as its Unicode character.
    return FromCp1251(out);
}

std::string ToChars(double value, std::chars_format format) {
    char buffer[512];
    // When the text does not fit the buffer, to_chars reports an error and the result is an empty
    // string.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// Digits are put in front, most significant first: 10 in base 2 gives "0", then "10", "010",
// "1010". The base must be from 2 to 16 to stay inside the digit table.
std::string InBase(std::uint64_t bits, int base) {
    if (bits == 0) return "0";
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (; bits != 0; bits /= static_cast<unsigned>(base))
        digits.insert(digits.begin(), kDigits[bits % static_cast<unsigned>(base)]);
    return digits;
}

// The whole part of a number as 64 bits, when it fits.
bool WholeBits(const Value& value, std::uint64_t& bits) {
    if (value.isWhole()) {
        // The raw whole value is converted as it is, so a negative one becomes its two's
        // complement bits.
        bits = static_cast<std::uint64_t>(value.wholeRaw());
        return true;
    }
    const double whole = std::trunc(value.asNumber());
    // The bounds are -2^63, included, and 2^63, excluded: the exact range of int64_t, so the
    // conversion below cannot overflow. NaN and infinities fail the isfinite test.
    if (!std::isfinite(whole) || whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return false;
    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    return true;
}

double FirstOfYear(int year) {
    double day = 0;
    TryEncodeDate(year, 1, 1, day);
    return day;
}

// "2003-W05": the ISO 8601 week (weeks start on Monday; week 1 holds the year's first Thursday).
QString IsoWeek(double day) {
    const int isoWeekday = (DayOfWeek(day) + 5) % 7 + 1; // Monday 1 .. Sunday 7
    // The Thursday of the same week decides the week's year: Monday 31.12.2007 has its Thursday on
    // 03.01.2008, so it is 2008-W01.
    const double thursday = std::floor(day) - isoWeekday + 4;
    const int year = DecodeDate(thursday).year;
    // The year's first Thursday lies within its first seven days, so whole weeks counted from 1
    // January give the week number less one.
    const int week = static_cast<int>((thursday - FirstOfYear(year)) / 7) + 1;
    return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
}

// A real's decimal text as shown, at most 15 significant digits; when its binary value differs
// from that, the shortest text that reads back as the binary value follows.
void AddRealDecimal(double number, char separator, ValueInspection& out) {
    // Infinities and NaN skip the round trip through the shown digits and are listed as they are.
    const double shown = std::isfinite(number) ? DigitsValue(ShownDigits(number)) : number;
    out.rows.push_back({TextId::InspectDecimal, ShortestDecimal(shown, separator)});
    // Exact comparison: the second row appears only when rounding to the shown digits changed the
    // double.
    if (shown != number) out.rows.push_back({TextId::InspectExactBinary, ShortestDecimal(number, separator)});
}

void AddNumber(const Value& value, char separator, ValueInspection& out) {
    const double number = value.asNumber();
    // A whole value is printed from its integer, so no digits are lost to double rounding above
    // 2^53.
    if (value.isWhole())
        out.rows.push_back({TextId::InspectDecimal, Grouped(std::to_string(value.wholeRaw()), separator)});
    else
        AddRealDecimal(number, separator, out);
    out.rows.push_back(
        {TextId::InspectScientific, QString::fromStdString(ToChars(number, std::chars_format::scientific))});
    // WholeBits writes straight into out.bits; hasBits tells whether those bits stand for the
    // number.
    if (WholeBits(value, out.bits)) {
        out.hasBits = true;
        out.rows.push_back({TextId::InspectHexadecimal, QString::fromStdString(InBase(out.bits, 16))});
        out.rows.push_back({TextId::InspectOctal, QString::fromStdString(InBase(out.bits, 8))});
        out.rows.push_back({TextId::InspectBinary, QString::fromStdString(InBase(out.bits, 2))});
    }
    // The day range keeps DateTimeText to day numbers that fall inside the calendar span.
    if (std::isfinite(number) && number >= kFirstPlausibleDay && number < kLastPlausibleDay)
        out.rows.push_back({TextId::InspectAsDate, FromCp1251(DateTimeText(number))});
}

void AddDate(double day, double today, const InterfaceTexts& texts, ValueInspection& out) {
    const std::string language(texts.LanguageCode());
    out.rows.push_back({TextId::InspectValue, FromCp1251(DateTimeText(day))});
    // A date value that is not a calendar day gets only its value row.
    if (!IsCalendarDay(day)) return;
    const double whole = std::floor(day);
    out.rows.push_back({TextId::InspectWeekday, FromCp1251(WeekdayText(whole, language))});
    // Counts from the first of the same year, so 1 January gives 1.
    const int dayOfYear = static_cast<int>(whole - FirstOfYear(DecodeDate(whole).year)) + 1;
    out.rows.push_back({TextId::InspectDayOfYear, QString::number(dayOfYear)});
    out.rows.push_back({TextId::InspectIsoWeek, IsoWeek(whole)});
    // Both days are floored, so a time of day never shifts the count; a positive count gets an
    // explicit "+", a negative one keeps its "-", and zero gets no sign.
    const long long fromToday = static_cast<long long>(whole - std::floor(today));
    out.rows.push_back({TextId::InspectDaysFromToday,
                        (fromToday > 0 ? QStringLiteral("+") : QString()) + QString::number(fromToday)});
    try {
        const std::string difference = DifferenceText(DateDifference(whole, std::floor(today)), language);
        out.rows.push_back({TextId::InspectDifference, FromCp1251(difference).trimmed()});
    } catch (const std::exception&) {
        // A today outside the calendar: no difference to show.
    }
}

void AddText(const std::string& text, ValueInspection& out) {
    // The length counts cp1251 bytes, one for each character.
    out.rows.push_back({TextId::InspectLength, QString::number(text.size())});
    QStringList codes;
    QStringList points;
    // Only the first kMaxCodes bytes are converted and listed; cp1251 has one byte for each
    // character, so both rows list the same number of entries.
    const QString unicode = FromCp1251(text.substr(0, kMaxCodes));
    for (std::size_t i = 0; i < text.size() && i < kMaxCodes; ++i)
        codes << QString::number(static_cast<unsigned char>(text[i]));
    for (const QChar c : unicode)
        points << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    // The " ..." mark goes on both rows when the text is longer than the listed part.
    const QString more = text.size() > kMaxCodes ? QStringLiteral(" ...") : QString();
    out.rows.push_back({TextId::InspectCp1251Codes, codes.join(QLatin1Char(' ')) + more});
    out.rows.push_back({TextId::InspectUnicode, points.join(QLatin1Char(' ')) + more});
}

} // namespace

QString ShortestDecimal(double value, char thousandsSeparator) {
    // Infinities and NaN are written in the general format.
    if (!std::isfinite(value)) return QString::fromStdString(ToChars(value, std::chars_format::general));
    // Plain digits up to 21 of them before the point, as the results show numbers; beyond, and
    // for the tiniest numbers, the scientific form is the shorter honest text.
    if (std::fabs(value) >= 1e21 || (value != 0 && std::fabs(value) < 1e-6))
        return QString::fromStdString(ToChars(value, std::chars_format::scientific));
    // to_chars without a precision gives the shortest round-trip digits in plain notation;
    // 1234567.25 with ',' becomes "1,234,567.25".
    return Grouped(ToChars(value, std::chars_format::fixed), thousandsSeparator);
}

Value ValueOfBits(std::uint64_t bits) {
    // The bits are read as signed, so all ones gives -1; for a whole value this undoes WholeBits.
    return Value::Int64(static_cast<std::int64_t>(bits));
}

ValueInspection InspectValue(const Value& value, double today, const InterfaceTexts& texts,
                             char thousandsSeparator) {
    ValueInspection out;
    // The kinds are tested in this order; a value of none of them gives no rows and hasBits stays
    // false.
    if (value.isNumeric())
        AddNumber(value, thousandsSeparator, out);
    else if (value.isDate())
        AddDate(value.dateRaw(), today, texts, out);
    else if (value.isText())
        AddText(value.text(), out);
    else if (value.isLogical())
        out.rows.push_back(
            {TextId::InspectValue, value.logicalRaw() ? QStringLiteral(".T.") : QStringLiteral(".F.")});
    return out;
}

} // namespace quillmox
