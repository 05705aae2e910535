// How values are shown: decimal with digit groups, hexadecimal, octal and binary.
#include "base/format_result.h"
#include "base/codepage.h"
#include "base/datetime.h"
#include "base/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillmox {
namespace {

constexpr std::size_t kMaxShownLength = 21;
// Octal holds the 64-bit whole part in up to 22 digits; a shorter limit would turn every
// negative number decimal.
constexpr std::size_t kMaxOctalLength = 22;
// The plain decimal text (sign and digit groups not counted) grows to 21 characters before the
// exponent form takes over: every 64-bit whole number and every real below 10^21 shows plain.
constexpr std::size_t kMaxPlainLength = 21;
// Marks a decimal text shown where another base was chosen, so it never reads as that base.
constexpr const char* kDecimalMark = " (dec)";

// A real number's decimal text: its shown digits (at most 15 significant ones) rounded half away
// from zero to `decimals` places, trailing zeros of the fraction dropped or, when `padded`, kept
// to exactly `decimals` places. A nonzero number that would show as 0, and one whose plain text
// grows beyond kMaxPlainLength, take the exponent form (6.674E-11, 1.5E22).
std::string RealNumberText(double v, int decimals, bool padded) {
    if (!std::isfinite(v)) return GeneralNumberText(v);
    decimals = std::max(decimals, 0);
    const DecimalDigits shown = ShownDigits(v);
    DecimalDigits rounded = shown;
    RoundAtPlaces(rounded, decimals);
    if (rounded.digits.empty() && !shown.digits.empty()) return ExponentText(shown);
    const int places = std::min(decimals, FractionDigits(rounded));
    std::string plain = FixedText(rounded, places);
    if (plain.size() - (rounded.negative ? 1 : 0) > kMaxPlainLength) return ExponentText(shown);
    if (padded && decimals > places) {
        if (places == 0) plain.push_back('.');
        plain.append(static_cast<std::size_t>(decimals - places), '0');
    }
    return plain;
}

// The decimal text of a whole number held as such: all its digits.
std::string WholeNumberText(const Value& value, int decimals, bool padded) {
    std::string plain = std::to_string(value.wholeRaw());
    if (padded && decimals > 0) plain.append(".").append(static_cast<std::size_t>(decimals), '0');
    return plain;
}

// Appends plain fixed-point digits to out with digit groups of three in the whole part.
void AppendGrouped(std::string_view plain, char separator, std::string& out) {
    if (separator == '\0' || plain.find('E') != std::string_view::npos) {
        out.append(plain);
        return;
    }
    const bool negative = !plain.empty() && plain[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    std::size_t point = plain.find('.');
    if (point == std::string_view::npos) point = plain.size();
    if (negative) out.push_back('-');
    const std::size_t intLen = point - start;
    for (std::size_t i = 0; i < intLen; ++i) {
        if (i > 0 && (intLen - i) % 3 == 0) out.push_back(separator);
        out.push_back(plain[start + i]);
    }
    out.append(plain, point, std::string_view::npos);
}

std::string Group(const std::string& plain, char separator) {
    std::string out;
    AppendGrouped(plain, separator, out);
    return out;
}

std::string ToBase(std::uint64_t v, int bits, unsigned base, std::size_t minDigits) {
    static const char kDigits[] = "0123456789ABCDEF";
    if (bits < 64) v &= (std::uint64_t{1} << bits) - 1;
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % base]);
        v /= base;
    } while (v != 0);
    if (out.size() < minDigits) out.insert(0, minDigits - out.size(), '0');
    return out;
}

// The decimal text of a number that cannot be shown in the chosen base, marked as decimal.
std::string MarkedDecimal(const Value& value) {
    return (value.isWhole() ? value.asText() : GeneralNumberText(value.asNumber())) + kDecimalMark;
}

std::string BinaryText(std::uint32_t w32, int decimals) {
    const std::string hex = ToBase(w32, 32, 16, static_cast<std::size_t>(decimals));
    static const char* kNibbles[] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                     "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    std::string text;
    bool leading = true;
    for (char h : hex) {
        const int d = h <= '9' ? h - '0' : h - 'A' + 10;
        if (leading && d == 0) continue;
        leading = false;
        text += kNibbles[d];
    }
    return text.empty() ? "0" : text;
}

// Hexadecimal and octal from the 64-bit whole part, binary from the 32-bit one; a number whose
// whole part does not fit, or whose text would be too long, shows as marked decimal text.
std::string FormatInBase(const Value& value, int base, int decimals) {
    std::int64_t whole = 0;
    if (value.isWhole()) {
        whole = value.wholeRaw();
    } else {
        const double t = std::trunc(value.asNumber());
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return MarkedDecimal(value);
        whole = static_cast<std::int64_t>(t);
    }
    std::string text;
    std::size_t limit = kMaxShownLength;
    if (base == 16) {
        text = ToBase(static_cast<std::uint64_t>(whole), 64, 16, 2);
    } else if (base == 8) {
        text = ToBase(static_cast<std::uint64_t>(whole), 64, 8, 2);
        limit = kMaxOctalLength;
    } else {
        if (whole < INT32_MIN || whole > INT32_MAX) return MarkedDecimal(value);
        text = BinaryText(static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)), decimals);
    }
    if (text.size() > limit) return MarkedDecimal(value);
    return text;
}

// A decimal number as the results pane shows it, written into text: grouped, at most `decimals`
// places, trailing zeros of the fraction dropped.
void FormatDecimalInto(const Value& value, int decimals, char separator, std::string& text) {
    text.clear();
    AppendGrouped(value.isWhole() ? WholeNumberText(value, decimals, false)
                                  : RealNumberText(value.asNumber(), decimals, false),
                  separator, text);
}

// The kinds of shown values.
enum class ShownKind { None, Number, Text, Date, Time, Logical };

// The display text of a value, written into text (its storage is reused), and its kind.
ShownKind FormatInto(const Value& value, int resultBase, int decimals, char separator, std::string& text) {
    switch (value.kind()) {
    case ValueKind::Empty:
        text.clear();
        return ShownKind::None;
    case ValueKind::Logical:
        text = value.logicalRaw() ? QMX_CP1251("Да") : QMX_CP1251("Нет");
        return ShownKind::Logical;
    case ValueKind::Character:
        text = value.text();
        return ShownKind::Text;
    case ValueKind::Date:
        text = DateTimeText(value.dateRaw());
        if (text.compare(0, 10, "30.12.1899") == 0) {
            text.erase(0, 10);
            return ShownKind::Time;
        }
        return ShownKind::Date;
    default:
        if (resultBase == 16 || resultBase == 8 || resultBase == 2)
            text = FormatInBase(value, resultBase, decimals);
        else
            FormatDecimalInto(value, decimals, separator, text);
        return ShownKind::Number;
    }
}

const char* KindNameOf(ShownKind kind) {
    switch (kind) {
    case ShownKind::Number:
        return "Цифровой";
    case ShownKind::Text:
        return "Символьный";
    case ShownKind::Date:
        return "Дата";
    case ShownKind::Time:
        return "Время";
    case ShownKind::Logical:
        return "Логический";
    case ShownKind::None:
        break;
    }
    return "";
}

} // namespace

std::string FormatGroupedNumber(const Value& value, int decimals, char thousandsSeparator) {
    return Group(value.isWhole() ? WholeNumberText(value, decimals, true)
                                 : RealNumberText(value.asNumber(), decimals, true),
                 thousandsSeparator);
}

std::string FormatResult(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                         std::string* kindName) {
    std::string text;
    const ShownKind kind = FormatInto(value, resultBase, decimals, thousandsSeparator, text);
    if (kindName) *kindName = KindNameOf(kind);
    return text;
}

int FormatResultInto(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                     std::string& text) {
    switch (FormatInto(value, resultBase, decimals, thousandsSeparator, text)) {
    case ShownKind::Number:
        return kStyleNumber;
    case ShownKind::Text:
        return kStyleString;
    case ShownKind::Date:
        return kStyleDate;
    case ShownKind::Logical:
        return kStyleLogical;
    default:
        return kStyleNormal;
    }
}

int StyleForKindName(const std::string& kindName) {
    if (kindName == "Цифровой") return kStyleNumber;
    if (kindName == "Символьный") return kStyleString;
    if (kindName == "Дата") return kStyleDate;
    if (kindName == "Логический") return kStyleLogical;
    return kStyleNormal;
}

std::string CompileErrorText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

std::string RunErrorText(const std::string& className, const std::string& message) {
    return QMX_CP1251("Ошибка этапа выполнения ") + className + ": " + message;
}

} // namespace quillmox
