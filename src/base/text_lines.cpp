// Line cutting and blank trimming.
#include "base/text_lines.h"

namespace quillmox {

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
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace quillmox
