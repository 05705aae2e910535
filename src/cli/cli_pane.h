// The results pane of the command-line calculator: collects result lines for stdout.
#pragma once

#include "quillmox/core.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillmox {

struct CliLine {
    std::string text; // cp1251
    int style = kStyleNormal;
};

class CliPane : public ResultsPane {
public:
    explicit CliPane(bool utf8Output) : utf8_(utf8Output) {}
    void clear() override { lines_.clear(); }
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string& text, int style, bool continueParagraph) override;
    void appendSeparator() override { lines_.push_back(CliLine{"----------", kStyleNormal}); }
    void appendMultiline(const std::vector<std::string>& lines) override;
    void reportRunError(const std::string& text, int editorLine) override;

    std::vector<CliLine>& lines() { return lines_; }
    // Converts core text (cp1251) to the output encoding.
    std::string out(const std::string& cp1251) const;

private:
    bool utf8_;
    std::vector<CliLine> lines_;
};

} // namespace quillmox
