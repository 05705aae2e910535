// The command-line results pane.
#include "cli/cli_pane.h"

#include "quillmox/core.h"

namespace quillmox {

void CliPane::appendLine(const std::string& text, int style, bool continueParagraph) {
    if (continueParagraph && !lines_.empty()) {
        lines_.back().text += text;
        lines_.back().style = style;
    } else {
        lines_.push_back(CliLine{text, style});
    }
}

void CliPane::appendMultiline(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) lines_.push_back(CliLine{line, kStyleNormal});
}

void CliPane::reportRunError(const std::string& text, int) {
    std::fprintf(stderr, "%s\n", out(text).c_str());
}

std::string CliPane::out(const std::string& cp1251) const { return utf8_ ? Cp1251ToUtf8(cp1251) : cp1251; }

} // namespace quillmox
