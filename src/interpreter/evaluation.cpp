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

// Line breaks of any convention become CR LF, the form the lexer reads.
std::string NormalizeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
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
    std::string kind;
    result.text =
        FormatResult(session.LastResult, resultBase, session.Decimals, session.ThousandsSeparator, &kind);
    result.style = StyleForKindName(kind);
    return result;
}

void RunCalculator(const std::string& editorText, int resultBase, TSession& session, TVars& store,
                   ResultsPane& pane, EvaluationOutcome& outcome) {
    // Only the end is trimmed: blank lines at the start still give their (empty) result lines,
    // so every result stays level with its line.
    std::string text = editorText;
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.pop_back();
    std::vector<std::string> lines = SplitLines(text, true);
    // Tabs and blanks before the text's first character belong to no line's expression (the
    // lexer refuses a tab); lines that are blank up to there stay as empty lines.
    for (std::string& line : lines) {
        const bool content = !IsBlank(line);
        line.erase(0, std::string_view(line).size() - TrimControlLeft(line).size());
        if (content) break;
    }
    pane.disable();
    pane.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto result = EvaluateLine(lines[i], static_cast<int>(i), resultBase, session, store);
        if (result.compileFailed) {
            outcome.compileFailed = true;
            outcome.compileError = result.compileError;
            outcome.compileErrorLine = static_cast<int>(i);
            break;
        }
        if (result.runFailed) {
            pane.reportRunError(result.runError, static_cast<int>(i));
            ++outcome.runErrors;
        }
        pane.appendLine(result.text, result.style, i == 0);
        if (session.StopRequested.load()) break; // a stopped run ends here
    }
    if (!outcome.compileFailed) {
        if (session.AdatesTotal.count < 2) {
            pane.appendLine(std::string(), kStyleNormal, false);
        } else {
            pane.appendSeparator();
            pane.appendLine(DifferenceText(session.AdatesTotal.total, session.LanguageCode), kStyleString,
                            false);
        }
    }
    pane.reformat();
    pane.enable();
}

void RunProgram(const std::string& editorText, TSession& session, TVars& store, ResultsPane& pane,
                EvaluationOutcome& outcome) {
    Interpreter interpreter(session, store);
    if (!CompileCatching(interpreter, NormalizeLineBreaks(editorText), outcome)) return;
    const std::vector<TOperInfo> ops = interpreter.TakeOperations();
    RunFailure failure;
    if (!ExecuteCatching(interpreter, ops, session, failure)) {
        pane.reportRunError(RunErrorText(failure.className, failure.message), -1);
        ++outcome.runErrors;
    }
    pane.clear();
    pane.appendMultiline(interpreter.OutputLines());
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

void LineByLineCalculator::clear() {
    store_ = std::make_unique<TVars>();
    count_ = 0;
    session_.AdatesTotal = AdatesAccumulator{};
}

EvaluationOutcome RunEvaluation(const std::string& editorText, EvaluationMode mode, int resultBase,
                                TSession& session, ResultsPane& pane) {
    EvaluationOutcome outcome;
    if (IsBlank(editorText)) return outcome;
    outcome.evaluated = true;
    session.AdatesTotal = AdatesAccumulator{};
    session.StopRequested.store(false);
    TVars store;
    RegistryGuard guard{session.procedures().Registry, session.procedures().Registry.Count()};
    if (mode == EvaluationMode::Calculator)
        RunCalculator(editorText, resultBase, session, store, pane, outcome);
    else
        RunProgram(editorText, session, store, pane, outcome);
    return outcome;
}

} // namespace quillmox
