// A results pane that records what a run writes, and helpers that run texts through it.
#pragma once

#include "base/codepage.h"
#include "interpreter/evaluation.h"
#include "interpreter/session.h"
#include "support/fake_services.h"

#include <string>
#include <vector>

namespace quillmox::testing {

struct PaneLine {
    std::string text; // UTF-8
    int style = 0;
};

class RecordingPane : public ResultsPane {
public:
    void clear() override { lines.clear(); }
    void disable() override { enabled = false; }
    void enable() override { enabled = true; }
    void appendLine(const std::string& text, int style, bool continueParagraph) override {
        if (continueParagraph && !lines.empty())
            lines.back() = PaneLine{lines.back().text + Cp1251ToUtf8(text), style};
        else
            lines.push_back(PaneLine{Cp1251ToUtf8(text), style});
    }
    void appendSeparator() override { lines.push_back(PaneLine{"<separator>", 0}); }
    void appendMultiline(const std::vector<std::string>& texts) override {
        for (const auto& t : texts)
            lines.push_back(PaneLine{Cp1251ToUtf8(t), 0});
    }
    void reportRunError(const std::string& text, int line) override {
        errors.push_back(Cp1251ToUtf8(text));
        errorLines.push_back(line);
    }

    std::vector<PaneLine> lines;
    std::vector<std::string> errors;
    std::vector<int> errorLines;
    bool enabled = true;
};

// A session with test services, decimals 2, "," as digit-group separator and English texts
// (messages and logical words), as the command-line calculator under a C locale.
struct Harness {
    Harness() { session.LanguageCode = "eng"; }
    FakeSystemServices services;
    TSession session{services};
    RecordingPane pane;
    EvaluationOutcome outcome;

    // Runs UTF-8 text; returns the pane lines' texts.
    std::vector<std::string> run(const std::string& utf8, EvaluationMode mode = EvaluationMode::Calculator,
                                 int base = 10) {
        pane.errors.clear();
        pane.errorLines.clear();
        outcome = RunEvaluation(Utf8ToCp1251(utf8), mode, base, session, pane);
        std::vector<std::string> texts;
        for (const auto& l : pane.lines)
            texts.push_back(l.text);
        return texts;
    }
    // The result of a one-line calculator text, or "error: <message>" when it is refused, or
    // "run: <text>" when it fails at run time.
    std::string calc(const std::string& utf8, int base = 10) {
        run(utf8, EvaluationMode::Calculator, base);
        if (outcome.compileFailed) return "error: " + Cp1251ToUtf8(outcome.compileError);
        if (!pane.errors.empty()) return "run: " + pane.errors.front();
        return pane.lines.empty() ? std::string() : pane.lines.front().text;
    }
    std::string compileError() const { return Cp1251ToUtf8(outcome.compileError); }
};

} // namespace quillmox::testing
