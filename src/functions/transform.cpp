// TRANSFORM: a number laid into a picture such as 9,999.99; other kinds give their plain text.
#include "functions/computations.h"

#include "base/datetime.h"
#include "base/decimal_digits.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillmox {
namespace {

bool IsLiteral(char c) {
    return c == ' ' || c == ',' || c == '/' || c == ':' || c == '\\' || c == '^' || c == '~';
}

bool IsPlaceholder(char c) {
    return c == '#' || c == '9' || c == 'N' || c == 'X';
}

// Walks the picture from its last character to its first and the digits from their last;
// literals are copied, placeholders take the next digit; the walk ends as soon as either is
// used up, so nothing stands left of the first digit.
std::string FillPicture(std::string_view picture, std::string_view number) {
    std::string out;
    std::size_t cursor = number.size();
    for (std::size_t i = picture.size(); i > 0 && cursor > 0; --i) {
        char c = picture[i - 1];
        if (IsLiteral(c)) {
            out.insert(out.begin(), c);
        } else if (IsPlaceholder(c)) {
            out.insert(out.begin(), number[--cursor]);
        }
    }
    return out;
}

// The picture with up to 100 of its "9" characters replaced by "*".
std::string OverflowMark(std::string picture) {
    int replaced = 0;
    for (char& c : picture) {
        if (c == '9' && replaced < 100) {
            c = '*';
            ++replaced;
        }
    }
    return picture;
}

std::pair<std::string_view, std::string_view> SplitAtPoint(std::string_view s) {
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return {s, std::string_view()};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

// The whole part of a picture filled with the digits and the sign: the sign takes the picture
// position just left of the first digit, whatever character stands there (a separator there
// never shows). Nothing when the digits or the sign find no place.
std::optional<std::string> FillWholePart(std::string_view picture, std::string_view digits, bool negative) {
    std::string out;
    std::size_t cursor = digits.size();
    std::size_t i = picture.size();
    for (; i > 0 && cursor > 0; --i) {
        char c = picture[i - 1];
        if (IsLiteral(c))
            out.insert(out.begin(), c);
        else if (IsPlaceholder(c))
            out.insert(out.begin(), digits[--cursor]);
    }
    if (cursor > 0) return std::nullopt;
    if (negative) {
        if (i == 0) return std::nullopt;
        out.insert(out.begin(), '-');
    }
    return out;
}

std::size_t CountPlaceholders(std::string_view picture) {
    std::size_t n = 0;
    for (char c : picture)
        n += IsPlaceholder(c) ? 1 : 0;
    return n;
}

// A number's magnitude in fixed-point digits, rounded half away from zero to `places` decimals.
struct FixedDigits {
    std::string whole;
    std::string fraction;
};

// Reals start from their shown digits, at most 15 significant ones, so a value is rounded as it
// is shown (2.675 to two places gives 2.68); whole numbers are exact.
FixedDigits RoundedFixedDigits(const Value& v, std::size_t places) {
    FixedDigits f;
    if (v.isWhole()) {
        const std::int64_t w = v.wholeRaw();
        const std::uint64_t magnitude =
            w < 0 ? 0 - static_cast<std::uint64_t>(w) : static_cast<std::uint64_t>(w);
        f.whole = std::to_string(magnitude);
        f.fraction.assign(places, '0');
        return f;
    }
    DecimalDigits digits = ShownDigits(std::fabs(v.asNumber()));
    RoundAtPlaces(digits, static_cast<long long>(places));
    const std::string text = FixedText(digits, static_cast<int>(places));
    const std::size_t point = text.find('.');
    f.whole = text.substr(0, point);
    if (point != std::string::npos) f.fraction = text.substr(point + 1);
    return f;
}

bool AllZeros(const std::string& s) {
    return s.find_first_not_of('0') == std::string::npos;
}

// A number laid into a picture: the picture's fraction places decide the rounding; the digits,
// and the sign of a negative number, must all find a place, else the overflow mark.
std::string NumberInPicture(const Value& v, std::string picture) {
    if (!std::isfinite(v.asNumber())) return OverflowMark(std::move(picture));
    auto [pictureWhole, pictureFraction] = SplitAtPoint(picture);
    const std::size_t places = CountPlaceholders(pictureFraction);
    FixedDigits f = RoundedFixedDigits(v, places);
    const bool negative = v.asNumber() < 0 && !(AllZeros(f.whole) && AllZeros(f.fraction));
    // A whole part of 0 is shown only where the picture has room for it (".9" shows .5).
    if (f.whole == "0" && CountPlaceholders(pictureWhole) == 0) f.whole.clear();
    std::optional<std::string> whole = FillWholePart(pictureWhole, f.whole, negative);
    if (!whole) return OverflowMark(std::move(picture));
    if (places == 0) return *whole;
    return *whole + "." + FillPicture(pictureFraction, f.fraction);
}

} // namespace

Value ComputeTransform(CallContext&, const Value* args) {
    const Value& v = args[0];
    switch (v.kind()) {
    case ValueKind::Date:
        return Value::Text(DateText(v.dateRaw()));
    case ValueKind::Character:
    case ValueKind::Logical:
        return Value::Text(v.asText());
    case ValueKind::Empty:
        return Value::Text(std::string());
    default:
        break;
    }
    return Value::Text(NumberInPicture(v, args[1].asText()));
}

} // namespace quillmox
