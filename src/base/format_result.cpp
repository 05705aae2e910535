// How values are shown: decimal with digit groups, hexadecimal, octal and binary.
#include "base/format_result.h"
#include "base/codepage.h"
#include "base/datetime.h"
#include "base/messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quillmox {
namespace {

constexpr std::size_t kMaxShownLength = 21;
// Octal holds the 64-bit whole part in up to 22 digits; a shorter limit would turn every
// negative number decimal.
constexpr std::size_t kMaxOctalLength = 22;
constexpr int kMaxSignificantDigits = 25;
// Marks a decimal text shown where another base was chosen, so it never reads as that base.
constexpr const char* kDecimalMark = " (dec)";

// The shortest fixed-point text that reads back as v, when it has at most `decimals` digits
// after the point, padded with zeros to exactly `decimals`; "" otherwise. Digits beyond the
// shortest text are noise of the binary fraction (0.1 + 0.2 = 0.3000000000000000444...).
std::string ShortestFixedDigits(double v, int decimals) {
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return std::string();
    std::string s(buf, res.ptr);
    const std::size_t point = s.find('.');
    const std::size_t places = point == std::string::npos ? 0 : s.size() - point - 1;
    if (places > static_cast<std::size_t>(decimals)) return std::string();
    if (decimals > 0) {
        if (point == std::string::npos) s.push_back('.');
        s.append(static_cast<std::size_t>(decimals) - places, '0');
    }
    return s;
}

// Plain fixed-point digits of v with exactly `decimals` digits after the point, correctly
// rounded, with at most 25 significant digits (the rest written as zeros).
std::string FixedDigits(double v, int decimals) {
    if (std::string shortest = ShortestFixedDigits(v, decimals); !shortest.empty()) return shortest;
    char buf[512];
    auto sci =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kMaxSignificantDigits - 1);
    std::string s(buf, sci.ptr);
    const std::size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    if (exponent + 1 + decimals <= kMaxSignificantDigits) {
        // Exact halves round away from zero (0.125 shows as 0.13), as people round by hand.
        auto longer = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals + 25);
        const std::string exact(buf, longer.ptr);
        const std::size_t cut = exact.size() - 25;
        if (exact[cut] == '5' && exact.find_first_not_of('0', cut + 1) == std::string::npos) {
            const double step = std::pow(10.0, -decimals);
            const double away = v + (v < 0 ? -step / 2 : step / 2);
            auto fixed = std::to_chars(buf, buf + sizeof buf, away, std::chars_format::fixed, decimals);
            return std::string(buf, fixed.ptr);
        }
        auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        return std::string(buf, fixed.ptr);
    }
    // More digits are asked for than are significant: place the 25 digits and pad with zeros.
    const bool negative = s[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.') digits.push_back(s[i]);
    std::string intPart, fracPart;
    if (exponent >= 0) {
        const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < intLen) digits.append(intLen - digits.size(), '0');
        intPart = digits.substr(0, intLen);
        fracPart = digits.substr(intLen);
    } else {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (fracPart.size() < static_cast<std::size_t>(decimals))
        fracPart.append(decimals - fracPart.size(), '0');
    fracPart.resize(static_cast<std::size_t>(decimals));
    std::string out = negative ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

// Appends plain fixed-point digits to out with digit groups of three in the whole part.
void AppendGrouped(std::string_view plain, char separator, std::string& out) {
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

bool AllZero(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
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

// A decimal number as the results pane shows it, written into text: grouped, `decimals` places,
// trailing zeros of the fraction dropped.
void FormatDecimalInto(const Value& value, int decimals, char separator, std::string& text) {
    double number = value.asNumber();
    if (!std::isfinite(number)) {
        text = GeneralNumberText(number);
        return;
    }
    if (number == 0.0) number = 0.0; // no negative zero
    // The common case without building the padded text: when the shortest text that reads back
    // as the number has no more than `decimals` places, padding it with zeros and then dropping
    // them again gives that text itself.
    char buf[64];
    // A whole number below 2^53 reads back only from its own digits, which are its shortest
    // text; they come quicker from the whole-number conversion.
    const bool exactWhole = std::fabs(number) < 9007199254740992.0 && number == std::trunc(number);
    const auto shortest = exactWhole ? std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(number))
                                     : std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
    if (shortest.ec == std::errc()) {
        const std::string_view plain(buf, static_cast<std::size_t>(shortest.ptr - buf));
        const std::size_t point = plain.find('.');
        const std::size_t places = point == std::string_view::npos ? 0 : plain.size() - point - 1;
        if (places <= static_cast<std::size_t>(std::max(decimals, 0))) {
            text.clear();
            AppendGrouped(plain, separator, text);
            if (text.size() > kMaxShownLength)
                text = value.isWhole() ? value.asText() : GeneralNumberText(number);
            return;
        }
    }
    text = FormatGroupedNumber(number, decimals, separator);
    if (decimals != 0 && text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text.size() > kMaxShownLength) text = value.isWhole() ? value.asText() : GeneralNumberText(number);
}

// The kinds of shown values.
enum class ShownKind { None, Number, Text, Date, Time, Logical };

// The display text of a value, written into text (its storage is reused), and its kind.
ShownKind FormatInto(const Value& value, int resultBase, int decimals, char separator, std::string& text,
                     const std::string& languageCode) {
    switch (value.kind()) {
    case ValueKind::Empty:
        text.clear();
        return ShownKind::None;
    case ValueKind::Logical:
        text = LogicalWord(value.logicalRaw(), languageCode);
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

std::string FormatGroupedNumber(double v, int decimals, char thousandsSeparator) {
    if (!std::isfinite(v)) return GeneralNumberText(v);
    if (decimals < 0) decimals = 0;
    if (v == 0.0) v = 0.0; // no negative zero
    std::string plain = FixedDigits(v, decimals);
    if (plain[0] == '-' && AllZero(plain)) plain.erase(0, 1);
    return Group(plain, thousandsSeparator);
}

std::string FormatResult(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                         std::string* kindName, const std::string& languageCode) {
    std::string text;
    const ShownKind kind = FormatInto(value, resultBase, decimals, thousandsSeparator, text, languageCode);
    if (kindName) *kindName = KindNameOf(kind);
    return text;
}

int FormatResultInto(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                     std::string& text, const std::string& languageCode) {
    switch (FormatInto(value, resultBase, decimals, thousandsSeparator, text, languageCode)) {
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

std::string RunErrorText(const ERunError& error, const std::string& languageCode, int lineWhenUnknown) {
    const MessageSet& m = MessagesOf(languageCode);
    if (!error.procedure().empty() && error.line() > 0)
        return FormatMessage(m.MsgProcedureLineForm,
                             {error.procedure(), std::to_string(error.line()), error.message(m)});
    const int line = error.line() > 0 ? error.line() : lineWhenUnknown;
    return line > 0 ? LineForm(m, line, error.message(m)) : error.message(m);
}

} // namespace quillmox
