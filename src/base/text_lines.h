// Cutting texts into lines and trimming blanks or control characters: the one copy the
// evaluation driver, the procedure loader, the settings reader and the functions share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

// Lines of a text cut at CR, LF or CR LF. keepLastEmpty: a text ending in a line break (or an
// empty text) gives a final empty line.
std::vector<std::string> SplitLines(const std::string& text, bool keepLastEmpty);
// The text without blanks (code 32) at both ends.
std::string TrimBlanks(const std::string& s);
// s without the characters with codes 0 to 32 at both ends, at the start, or at the end.
std::string_view TrimControl(std::string_view s);
std::string_view TrimControlLeft(std::string_view s);
std::string_view TrimControlRight(std::string_view s);

} // namespace quillmox
