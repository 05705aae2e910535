// The evaluation driver: runs the editor's text in calculator or program mode and writes the
// results to a results pane; formats values for display.
#pragma once

#include "base/format_result.h"
#include "base/value.h"

#include <memory>
#include <string>
#include <vector>

namespace quillmox {

class TSession;
class TVars;

enum class EvaluationMode { Calculator, Program };

// Where a run writes its results. The GUI implements it on its results pane, the CLI on stdout.
// All texts are cp1251.
class ResultsPane {
public:
    virtual ~ResultsPane() = default;
    virtual void clear() = 0;
    virtual void disable() = 0;
    virtual void enable() = 0;
    // Appends text in a style: continuing the current paragraph, or as a new line.
    virtual void appendLine(const std::string& text, int style, bool continueParagraph) = 0;
    // Appends a separator line (before the ADATES total).
    virtual void appendSeparator() = 0;
    // Appends lines in the default style, one pane line each (program output).
    virtual void appendMultiline(const std::vector<std::string>& lines) = 0;
    // A run-time error of an evaluated text; editorLine is the 0-based editor line in calculator
    // mode and -1 in program mode.
    virtual void reportRunError(const std::string& text, int editorLine) = 0;
    // Called after a batch of appends, so a view can lay itself out once.
    virtual void reformat() {}
};

struct EvaluationOutcome {
    bool evaluated = false;     // false when the text was blank and nothing was touched
    bool compileFailed = false; // a text was refused; compileError holds the message as shown
    std::string compileError;   // with the closing full stop rule applied
    int compileErrorLine = -1;  // 0-based editor line in calculator mode, -1 otherwise
    int runErrors = 0;          // number of run-time errors reported
};

// Evaluates the editor text (cp1251): resets the ADATES total, runs every line (calculator
// mode) or the whole text (program mode) and writes to the pane. Results use resultBase
// (10, 16, 8 or 2) and session.Decimals.
EvaluationOutcome RunEvaluation(const std::string& editorText, EvaluationMode mode, int resultBase,
                                TSession& session, ResultsPane& pane);

// Evaluates calculator lines one at a time against one variable store, exactly as a
// calculator-mode run evaluates its lines in order; the interactive calculator uses it so that
// variables carry from line to line without running earlier lines again.
class LineByLineCalculator {
public:
    struct LineResult {
        bool compileFailed = false;
        std::string compileError; // with the full-stop rule applied
        bool runFailed = false;
        std::string runError; // the run-time error text
        std::string text;     // the shown result
        int style = kStyleNormal;
    };
    explicit LineByLineCalculator(TSession& session);
    ~LineByLineCalculator();
    LineResult evaluate(const std::string& line, int resultBase);
    // Forgets every variable and the ADATES total.
    void clear();
    int lineCount() const { return count_; }

private:
    TSession& session_;
    std::unique_ptr<TVars> store_;
    int count_ = 0;
};

} // namespace quillmox
