// The evaluation driver: runs the editor's text in calculator or program mode and writes the
// results to a results pane; formats values for display.
#pragma once

#include "base/format_result.h"
#include "base/session_state.h"
#include "base/value.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillmox {

class CalculatorLineEvaluator;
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
    // Appends a calculator line's result: its text as appendLine takes it and the value it was
    // computed from, so a pane can show it again in another base or number of decimals. The
    // value belongs to the running thread; a pane that keeps it beyond the call copies its text.
    virtual void appendResult(const std::string& text, int style, bool continueParagraph,
                              const Value& value) {
        (void)value;
        appendLine(text, style, continueParagraph);
    }
    // Appends a separator line (before the ADATES total).
    virtual void appendSeparator() = 0;
    // Appends lines in the default style, one pane line each (program output).
    virtual void appendMultiline(const std::vector<std::string>& lines) = 0;
    // A run-time error of an evaluated text; editorLine is the 0-based editor line in calculator
    // mode and -1 in program mode.
    virtual void reportRunError(const std::string& text, int editorLine) = 0;
    // The class of the run-time error reported next ("EZeroDivide"), handed over just before
    // reportRunError, for a pane that shows it; the others leave it.
    virtual void runErrorClass(const std::string& className) { (void)className; }
    // True when a calculator-mode run goes on after a refused line, handing the refusal to
    // reportCompileError at its line; otherwise the run ends at the first refusal.
    virtual bool continuesAfterRefusal() const { return false; }
    // A refused calculator line (0-based editorLine); only called when continuesAfterRefusal.
    virtual void reportCompileError(const std::string& text, int editorLine) { (void)text, (void)editorLine; }
    // Called after a batch of appends, so a view can lay itself out once.
    virtual void reformat() {}
    // One line "?" wrote in program mode, handed over while the run goes on.
    virtual void appendOutputLine(const std::string& line) { appendMultiline({line}); }
    // The empty line that closes a calculator-mode run without an ADATES total (the line the
    // editor's cursor would stand on); a pane that shows only results may leave it out.
    virtual void appendClosingLine() { appendLine(std::string(), kStyleNormal, false); }
    // A live run stopped before editor line editorLine (0-based): from there on the lines wait
    // for Enter.
    virtual void waitForEnterFrom(int editorLine) { (void)editorLine; }
    // True when the pane wants the variables of the main text once a run ends (takeVariables).
    virtual bool wantsVariables() const { return false; }
    // The variables of the main text when the run ended (upper-case name, value), sorted by name.
    // Texts are copies of their own, so the pane may keep them on another thread.
    virtual void takeVariables(std::vector<std::pair<std::string, Value>> variables) { (void)variables; }
};

// The lines of an evaluated text (cp1251, without their line breaks), read as the driver needs
// them, so a long input is never held whole.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line; false at the end of the text or when reading failed.
    virtual bool nextLine(std::string& line) = 0;
    // True when the text ended because reading it failed; the run then ends without its closing line.
    virtual bool failed() const { return false; }
};

// The lines of a text in memory, which must outlive the source; CR LF, CR and LF all end a line.
class TextLineSource final : public LineSource {
public:
    explicit TextLineSource(const std::string& text) : text_(text) {}
    bool nextLine(std::string& line) override;

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

struct EvaluationOutcome {
    bool evaluated = false;     // false when the text was blank and nothing was touched
    bool compileFailed = false; // a text was refused; compileError holds the message as shown
    std::string compileError;   // with the closing full stop rule applied
    int compileErrorLine = -1;  // 0-based editor line, -1 when not known
    int compileErrors = 0;      // refused lines (a pane that continues after a refusal sees each)
    int runErrors = 0;          // number of run-time errors reported
    // The variables of the main text after the run (upper-case names, cp1251), in the order they
    // were made: what the editor offers to complete.
    std::vector<std::string> variableNames;
    int waitingFrom = -1; // live runs: the first editor line left for Enter, -1 when none
};

// Evaluates the editor text (cp1251): resets the ADATES total, runs every line (calculator
// mode) or the whole text (program mode) and writes to the pane. Results use resultBase
// (10, 16, 8 or 2) and session.Decimals.
EvaluationOutcome RunEvaluation(const std::string& editorText, EvaluationMode mode, int resultBase,
                                TSession& session, ResultsPane& pane);
// The same, reading the text line by line as it goes: in calculator mode each line's result is
// written to the pane as soon as it is computed, and in program mode (which compiles the whole
// text first) each "?" line as it is written. Nothing is touched until a non-blank line is read.
EvaluationOutcome RunEvaluation(LineSource& lines, EvaluationMode mode, int resultBase, TSession& session,
                                ResultsPane& pane);

// The state of a calculator run before one of its lines: what the lines above left in the
// variables of the main text and in the session. A live run takes one every few hundred lines, so
// that a later run whose text is the same above that line can start there.
struct CalculatorCheckpoint {
    int line = 0; // 0-based editor line the state is before
    std::vector<std::pair<std::string, Value>> variables; // in the order they were made, texts own
    int decimals = 2;
    AdatesAccumulator adates;
    Value lastResult;
};

// Where a live run starts and the checkpoints it takes.
struct LiveResume {
    // Start before this checkpoint's line: the text given holds that line and the ones after it.
    // Null: the text is the whole editor text.
    const CalculatorCheckpoint* from = nullptr;
    // Fewest lines between two checkpoints taken (more when the variables are many, so that
    // their copies never hold more values than the text has lines); 0 takes none.
    int checkpointEvery = 0;
    std::vector<CalculatorCheckpoint> taken;
    // What a second run of the lines evaluated here would do otherwise: the first line whose
    // result may differ (the clock, random numbers), and whether any line changed the session
    // beyond what a checkpoint holds or reached outside (SET, procedures, files).
    int firstChanging = -1;
    bool sessionChanged = false;
};

// Evaluates calculator-mode text live, while the user types, in a session of its own: as
// RunEvaluation, except that the run stops before the first line that could reach outside the
// calculation (a function or procedure with side effects; SET only changes this session), before
// a line that does not compile, and once the deadline passes or session.StopRequested is set
// (which the caller clears before the run). The pane's waitForEnterFrom names the line it
// stopped at.
EvaluationOutcome RunLiveEvaluation(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, std::chrono::steady_clock::time_point deadline);
// The same, starting at a checkpoint of an earlier run and taking checkpoints as it goes. From a
// checkpoint the pane is not cleared: it gets the lines from the checkpoint's line on, numbered
// as editor lines; the outcome counts only those lines.
EvaluationOutcome RunLiveEvaluation(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, std::chrono::steady_clock::time_point deadline,
                                    LiveResume& resume);

// Enter in calculator mode as RunEvaluation, taking checkpoints as it goes and judging its lines
// for a later run that starts at one of them (resume.firstChanging, resume.sessionChanged); with
// resume.from it starts there: the text given holds that line and the ones after it, the pane is
// not cleared and gets the lines from there on, and the outcome counts only those lines.
EvaluationOutcome RunEvaluationFrom(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, LiveResume& resume);

// Evaluates calculator lines one at a time against one variable store, exactly as a
// calculator-mode run evaluates its lines in order; the interactive calculator uses it so that
// variables carry from line to line without running earlier lines again.
class LineByLineCalculator {
public:
    struct LineResult {
        bool compileFailed = false;
        std::string compileError; // with the full-stop rule applied
        bool runFailed = false;
        std::string runError;      // the run-time error text
        std::string runErrorClass; // and its class ("EZeroDivide")
        std::string text;     // the shown result
        int style = kStyleNormal;
        bool waitsForEnter = false; // live: the line could reach outside the calculation, not run
    };
    explicit LineByLineCalculator(TSession& session);
    ~LineByLineCalculator();
    LineResult evaluate(const std::string& line, int resultBase);
    // Compiles and runs a program text (cp1251) against the same store; "?" lines go to the pane
    // as they are written. The result text is empty.
    LineResult evaluateProgram(const std::string& text, ResultsPane& pane);
    // The variables of the main text (upper-case name, value), in the order they were made.
    std::vector<std::pair<std::string, Value>> variables() const;
    // Writes a variable of the main text, creating it when missing.
    void setVariable(const std::string& name, const Value& value);
    // Forgets every variable and the ADATES total.
    void clear();
    int lineCount() const { return count_; }

private:
    TSession& session_;
    std::unique_ptr<TVars> store_;
    std::unique_ptr<CalculatorLineEvaluator> lines_; // works on *store_
    int count_ = 0;
};

} // namespace quillmox
