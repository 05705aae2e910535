// TRANSFORM: a number laid into a picture such as 9,999.99; other kinds give their plain text.
#include "functions/computations.h"

#include "base/datetime.h"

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

// Walks the picture from its last character to its first and the number part from its last
// character; literals are copied, placeholders take the next character of the number; the walk
// ends as soon as either is used up, so nothing stands left of the number's first character.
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
    std::string number = GeneralNumberText(v.asNumber());
    std::string picture = args[1].asText();
    if (picture.size() < number.size()) return Value::Text(OverflowMark(std::move(picture)));
    auto [numberWhole, numberFraction] = SplitAtPoint(number);
    auto [pictureWhole, pictureFraction] = SplitAtPoint(picture);
    std::string out = FillPicture(pictureWhole, numberWhole);
    if (number.find('.') != std::string::npos) out += "." + FillPicture(pictureFraction, numberFraction);
    return Value::Text(std::move(out));
}

} // namespace quillmox
