// The bracketed form of a line whose comparison would take part in arithmetic: "2 * 3 = 6"
// becomes "(2 * 3) = 6". The compiler quotes it when it refuses such a line; the editor's quick
// fix puts it in place of the line.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

// The line (cp1251) with brackets around every side of a comparison that holds arithmetic
// outside brackets, so each comparison compares whole arithmetic expressions; blanks around the
// line are dropped. A line with no such comparison comes back unchanged (trimmed).
std::string SuggestComparisonBrackets(std::string_view line);

} // namespace quillmox
