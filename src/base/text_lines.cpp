// Line cutting and blank trimming.
#include "base/text_lines.h"

namespace quillmox {

// Each CR, LF or CR LF ends the current line, and a CR directly followed by LF counts as one
// break. Blank lines in the middle are always kept. "a\r\nb\n" gives {"a", "b"}, and {"a", "b",
// ""} with keepLastEmpty. An empty text gives no lines, or one empty line with keepLastEmpty.
std::vector<std::string> SplitLines(const std::string& text, bool keepLastEmpty) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
        }
    }
    if (keepLastEmpty || !current.empty()) lines.push_back(std::move(current));
    return lines;
}

std::string TrimBlanks(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    // An empty text, or one made only of blanks, has no first non-blank, so the result is empty.
    // Only code 32 is trimmed: tabs stay.
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

namespace {

bool IsTrimmed(char c) {
    // The unsigned cast keeps bytes 128..255, such as cp1251 letters, from turning negative and
    // being trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string_view TrimControlLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && IsTrimmed(s[b]))
        ++b;
    return s.substr(b);
}

std::string_view TrimControlRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && IsTrimmed(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string_view TrimControl(std::string_view s) {
    // The result is a view into s, so the caller must keep the text alive while using it.
    return TrimControlRight(TrimControlLeft(s));
}

} // namespace quillmox
