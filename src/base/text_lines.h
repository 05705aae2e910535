// Cutting texts into lines and trimming blanks, shared by the driver and the procedure loader.
#pragma once

#include <string>
#include <vector>

namespace quillmox {

// Lines of a text cut at CR, LF or CR LF. keepLastEmpty: a text ending in a line break (or an
// empty text) gives a final empty line.
std::vector<std::string> SplitLines(const std::string& text, bool keepLastEmpty);
// The text without blanks (code 32) at both ends.
std::string TrimBlanks(const std::string& s);

} // namespace quillmox
