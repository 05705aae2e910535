// The evaluation driver: calculator mode (every line on its own) and program mode.
#include "interpreter/evaluation.h"

#include "base/errors.h"
#include "base/text_lines.h"
#include "functions/dates.h"
#include "interpreter/interpreter.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"

#include <new>

namespace quillmox {
namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsBlank(const std::string& text) {
    for (char c : text)
        if (!IsBlankOrControl(c)) return false;
    return true;
}

// Forgets procedure names that a run's own PROCEDURE lines registered.
struct RegistryGuard {
    TProcs& registry;
    int count;
    ~RegistryGuard() { registry.Truncate(count); }
};

struct RunFailure {
    std::string className;
    std::string message;
};

// Runs compiled operations; a run-time failure is returned, never thrown.
bool ExecuteCatching(Interpreter& interpreter, const std::vector<TOperInfo>& ops, TSession& session,
                     RunFailure& failure) {
    try {
        session.LastResult = interpreter.Run(ops);
        return true;
    } catch (const ERunError& e) {
        failure = RunFailure{e.className(), e.what()};
    } catch (const std::bad_alloc&) {
        failure = RunFailure{"EOutOfMemory", "Out of memory"};
    }
    return false;
}

// Compiles a text; a refusal is written into the outcome.
bool CompileCatching(Interpreter& interpreter, const std::string& text, EvaluationOutcome& outcome) {
    try {
        interpreter.Compile(text);
        return true;
    } catch (const ESyntaxError& e) {
        outcome.compileError = CompileErrorText(e.what());
    } catch (const ERunError& e) {
        outcome.compileError = CompileErrorText(e.what());
    } catch (const std::bad_alloc&) {
        outcome.compileError = CompileErrorText("Out of memory");
    }
    outcome.compileFailed = true;
    return false;
}

// Compiles and runs one calculator line as editor line `index` (0-based).
LineByLineCalculator::LineResult EvaluateLine(const std::string& rawLine, int index, int resultBase,
                                              TSession& session, TVars& store) {
    LineByLineCalculator::LineResult result;
    std::string line = TrimBlanks(rawLine);
    if (!line.empty() && line.back() == '=') line.pop_back();
    Interpreter interpreter(session, store);
    interpreter.NumberEveryLine(index + 1);
    EvaluationOutcome compile;
    if (!CompileCatching(interpreter, line, compile)) {
        result.compileFailed = true;
        result.compileError = compile.compileError;
        return result;
    }
    const std::vector<TOperInfo> ops = interpreter.TakeOperations();
    RunFailure failure;
    if (!ExecuteCatching(interpreter, ops, session, failure)) {
        // A failed line has no value of its own: showing LastResult here would put an earlier
        // line's number beside it. LastResult itself stays for the lines after it.
        result.runFailed = true;
        result.runError = RunErrorText(failure.className, failure.message);
        return result;
    }
    try {
        std::string kind;
        result.text =
            FormatResult(session.LastResult, resultBase, session.Decimals, session.ThousandsSeparator, &kind);
        result.style = StyleForKindName(kind);
    } catch (const std::bad_alloc&) {
        // A result too large to show: the line fails like a run that ran out of memory.
        session.LastResult = Value();
        result.runFailed = true;
        result.runError = RunErrorText("EOutOfMemory", "Out of memory");
        result.text.clear();
    }
    return result;
}

// Blank lines are held back until a line with text follows, so the blank lines at the end of
// the text give no results while those before a line still keep every result level with its
// line. Runs of equal lines are counted rather than stored.
class HeldBlankLines {
public:
    void add(const std::string& line) {
        if (!runs_.empty() && runs_.back().first == line)
            ++runs_.back().second;
        else
            runs_.emplace_back(line, 1);
    }
    bool empty() const { return runs_.empty(); }
    template <class Evaluate> bool release(Evaluate&& evaluate) {
        for (const auto& [line, count] : runs_)
            for (std::size_t n = 0; n < count; ++n)
                if (!evaluate(line)) return false;
        runs_.clear();
        return true;
    }

private:
    std::vector<std::pair<std::string, std::size_t>> runs_;
};

void RunCalculator(LineSource& lines, int resultBase, TSession& session, TVars& store, ResultsPane& pane,
                   EvaluationOutcome& outcome) {
    int index = 0;
    bool started = false;
    const auto evaluate = [&](const std::string& line) {
        const auto result = EvaluateLine(line, index, resultBase, session, store);
        if (result.compileFailed) {
            outcome.compileFailed = true;
            outcome.compileError = result.compileError;
            outcome.compileErrorLine = index;
            return false;
        }
        if (result.runFailed) {
            pane.reportRunError(result.runError, index);
            ++outcome.runErrors;
        }
        pane.appendLine(result.text, result.style, index == 0);
        ++index;
        return !session.StopRequested.load(); // a stopped run ends here
    };
    HeldBlankLines held;
    std::string line;
    while (lines.nextLine(line)) {
        // Tabs and blanks before the text's first character belong to no line's expression (the
        // lexer refuses a tab); lines that are blank up to there stay as empty lines.
        if (!started) line.erase(0, line.size() - TrimControlLeft(line).size());
        if (IsBlank(line)) {
            held.add(line);
            continue;
        }
        if (!started) {
            started = true;
            outcome.evaluated = true;
            pane.disable();
            pane.clear();
        }
        if (!held.release(evaluate) || !evaluate(line)) break;
    }
    if (!started) return;
    if (!outcome.compileFailed && !lines.failed()) {
        if (session.AdatesTotal.count < 2) {
            pane.appendClosingLine();
        } else {
            pane.appendSeparator();
            pane.appendLine(DifferenceText(session.AdatesTotal.total, session.LanguageCode), kStyleString,
                            false);
        }
    }
    pane.reformat();
    pane.enable();
}

void RunProgram(LineSource& lines, TSession& session, TVars& store, ResultsPane& pane,
                EvaluationOutcome& outcome) {
    // A program is compiled whole; the lexer reads CR LF line breaks.
    std::string text;
    std::string line;
    for (bool first = true; lines.nextLine(line); first = false) {
        if (!first) text += "\r\n";
        text += line;
    }
    if (lines.failed() || IsBlank(text)) return;
    outcome.evaluated = true;
    Interpreter interpreter(session, store);
    if (!CompileCatching(interpreter, text, outcome)) return;
    std::string().swap(text);
    const std::vector<TOperInfo> ops = interpreter.TakeOperations();
    pane.clear();
    interpreter.StreamOutput([&pane](const std::string& output) { pane.appendOutputLine(output); });
    RunFailure failure;
    if (!ExecuteCatching(interpreter, ops, session, failure)) {
        pane.reportRunError(RunErrorText(failure.className, failure.message), -1);
        ++outcome.runErrors;
    }
    pane.reformat();
}

} // namespace

LineByLineCalculator::LineByLineCalculator(TSession& session)
    : session_(session), store_(std::make_unique<TVars>()) {}
LineByLineCalculator::~LineByLineCalculator() = default;

LineByLineCalculator::LineResult LineByLineCalculator::evaluate(const std::string& line, int resultBase) {
    session_.StopRequested.store(false);
    LineResult result = EvaluateLine(line, count_, resultBase, session_, *store_);
    if (!result.compileFailed) ++count_; // a refused line is not kept
    return result;
}

LineByLineCalculator::LineResult LineByLineCalculator::evaluateProgram(const std::string& text,
                                                                       ResultsPane& pane) {
    session_.StopRequested.store(false);
    LineResult result;
    RegistryGuard guard{session_.procedures().Registry, session_.procedures().Registry.Count()};
    Interpreter interpreter(session_, *store_);
    EvaluationOutcome compile;
    if (!CompileCatching(interpreter, text, compile)) {
        result.compileFailed = true;
        result.compileError = compile.compileError;
        return result;
    }
    const std::vector<TOperInfo> ops = interpreter.TakeOperations();
    interpreter.StreamOutput([&pane](const std::string& output) { pane.appendOutputLine(output); });
    RunFailure failure;
    if (!ExecuteCatching(interpreter, ops, session_, failure)) {
        result.runFailed = true;
        result.runError = RunErrorText(failure.className, failure.message);
    }
    ++count_;
    return result;
}

std::vector<std::pair<std::string, Value>> LineByLineCalculator::variables() const {
    std::vector<std::pair<std::string, Value>> list;
    for (int i = 0; i < store_->Count(); ++i) {
        const TVariables& record = store_->Record(i);
        if (record.Scope.empty()) list.emplace_back(record.Name, record.Content);
    }
    return list;
}

void LineByLineCalculator::setVariable(const std::string& name, const Value& value) {
    store_->SetVariable(name, value, "");
}

void LineByLineCalculator::clear() {
    store_ = std::make_unique<TVars>();
    count_ = 0;
    session_.AdatesTotal = AdatesAccumulator{};
}

bool TextLineSource::nextLine(std::string& line) {
    if (pos_ > text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) {
        line.assign(text_, pos_, std::string::npos);
        pos_ = text_.size() + 1;
        return true;
    }
    line.assign(text_, pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

EvaluationOutcome RunEvaluation(const std::string& editorText, EvaluationMode mode, int resultBase,
                                TSession& session, ResultsPane& pane) {
    if (IsBlank(editorText)) return EvaluationOutcome{};
    TextLineSource lines(editorText);
    return RunEvaluation(lines, mode, resultBase, session, pane);
}

EvaluationOutcome RunEvaluation(LineSource& lines, EvaluationMode mode, int resultBase, TSession& session,
                                ResultsPane& pane) {
    EvaluationOutcome outcome;
    session.AdatesTotal = AdatesAccumulator{};
    session.StopRequested.store(false);
    TVars store;
    RegistryGuard guard{session.procedures().Registry, session.procedures().Registry.Count()};
    if (mode == EvaluationMode::Calculator)
        RunCalculator(lines, resultBase, session, store, pane, outcome);
    else
        RunProgram(lines, session, store, pane, outcome);
    for (int i = 0; i < store.Count(); ++i)
        if (store.Record(i).Scope.empty()) outcome.variableNames.push_back(store.Record(i).Name);
    return outcome;
}

} // namespace quillmox
