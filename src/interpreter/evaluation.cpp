// The evaluation driver: calculator mode (every line on its own) and program mode.
#include "interpreter/evaluation.h"

#include "base/errors.h"
#include "base/messages.h"
#include "base/text_lines.h"
#include "functions/dates.h"
#include "interpreter/interpreter.h"
#include "interpreter/plain_arithmetic.h"
#include "interpreter/procedures.h"
#include "interpreter/program_code.h"
#include "interpreter/session.h"
#include "interpreter/side_effects.h"
#include "interpreter/variables.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <new>
#include <thread>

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

// A run-time failure as the user sees it, in the session's language.
struct RunFailure {
    std::string className;
    std::string text;
    void take(const ERunError& e, const TSession& session, int lineWhenUnknown = 0) {
        className = e.className();
        text = RunErrorText(e, session.LanguageCode, lineWhenUnknown);
    }
};

// Runs compiled operations; a run-time failure is returned, never thrown.
// lineWhenUnknown: the line a failure names when it happened outside any operation.
// code: the operations, or a program's compact code.
template <class Code>
bool ExecuteCatching(Interpreter& interpreter, Code& code, ExecFrame& frame, TSession& session,
                     RunFailure& failure, int lineWhenUnknown = 0) {
    try {
        session.LastResult = interpreter.Run(code, frame);
        return true;
    } catch (const ERunError& e) {
        failure.take(e, session, lineWhenUnknown);
    } catch (const std::bad_alloc&) {
        failure.take(ERunError("EOutOfMemory", MessageId::MsgOutOfMemory), session, lineWhenUnknown);
    }
    return false;
}

// Computes a plain arithmetic line without compiling it; false when the line is not one. ran
// tells whether it ran without a run-time failure.
bool PlainArithmeticCatching(const std::string& text, TSession& session, int line, RunFailure& failure,
                             bool& ran) {
    try {
        Value value;
        if (!EvaluatePlainArithmetic(text, value)) return false;
        session.LastResult = std::move(value);
        ran = true;
    } catch (const ERunError& e) {
        failure.take(e, session, line);
        ran = false;
    }
    return true;
}

// Compiles a text; a refusal is written into the outcome.
// refusedLine: the 1-based line a refusal names, 0 when it names none.
bool CompileCatching(Interpreter& interpreter, const std::string& text, EvaluationOutcome& outcome,
                     int& refusedLine) {
    refusedLine = 0;
    try {
        interpreter.Compile(text);
        return true;
    } catch (const ESyntaxError& e) {
        outcome.compileError = CompileErrorText(e.what());
        refusedLine = e.line();
    } catch (const ERunError& e) {
        outcome.compileError = CompileErrorText(e.message(interpreter.Messages()));
    } catch (const std::bad_alloc&) {
        outcome.compileError = CompileErrorText(interpreter.Messages().MsgOutOfMemory);
    }
    outcome.compileFailed = true;
    return false;
}

// Compiles a program text into code, translating it part by part as it compiles, so that its
// operations are never all held at once; a refusal is written into the outcome.
bool CompileProgramCatching(Interpreter& interpreter, ProgramCode& code, const std::string& text,
                            EvaluationOutcome& outcome, int& refusedLine) {
    interpreter.HandOverParts([&code](std::vector<TOperInfo>& operations) { code.AddPart(operations); });
    return CompileCatching(interpreter, text, outcome, refusedLine);
}

using Clock = std::chrono::steady_clock;

// Sets a stop flag when the deadline passes, unless the run ended first.
class DeadlineWatch {
public:
    DeadlineWatch(std::atomic<bool>& stop, Clock::time_point deadline)
        : thread_([this, &stop, deadline] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_until(lock, deadline, [this] { return done_; })) {
                  stop.store(true);
                  fired_ = true;
              }
          }) {}
    ~DeadlineWatch() { finish(); }
    // Ends the watch; true when the deadline passed first and this watch set the stop flag.
    bool finish() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                done_ = true;
            }
            ended_.notify_all();
            thread_.join();
        }
        return fired_;
    }
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool fired_ = false; // written by the watch's thread before it ends, read after the join
    std::thread thread_;
};

// The main text's variables sorted by name, each text a copy of its own.
Value DetachedValue(const Value& value) {
    return value.isText() ? Value::Text(std::string(value.text())) : value;
}

// The variables of the main text in the order they were made, texts copies of their own.
std::vector<std::pair<std::string, Value>> MainTextVariables(const TVars& store) {
    std::vector<std::pair<std::string, Value>> list;
    for (int i = 0; i < store.Count(); ++i) {
        const TVariables& record = store.Record(i);
        if (record.Scope.empty()) list.emplace_back(record.Name, DetachedValue(record.Content));
    }
    return list;
}

std::vector<std::pair<std::string, Value>> DetachedVariables(const TVars& store) {
    std::vector<std::pair<std::string, Value>> list = MainTextVariables(store);
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return list;
}

// The text of a calculator line: without blanks at both ends and without one closing "=".
void CalculatorText(const std::string& line, std::string& text) {
    std::size_t begin = 0, end = line.size();
    while (begin < end && line[begin] == ' ')
        ++begin;
    while (end > begin && line[end - 1] == ' ')
        --end;
    if (end > begin && line[end - 1] == '=') --end;
    text.assign(line, begin, end - begin);
}

} // namespace

// Evaluates calculator lines one after another with one interpreter whose storage (lexemes,
// operations, the run's frame, the result text) serves line after line; each line still starts
// from nothing but the session and the variable store, as if it had an interpreter of its own.
class CalculatorLineEvaluator {
public:
    CalculatorLineEvaluator(TSession& session, TVars& store)
        : session_(session), store_(store) {
        interpreter_.emplace(session, store);
    }

    // Compiles and runs one calculator line as editor line `index` (0-based). The result stays
    // valid until the next call.
    // A live line that could reach outside the calculation is compiled but not run (waitsForEnter).
    const LineByLineCalculator::LineResult& evaluate(const std::string& rawLine, int index, int resultBase,
                                                     bool live = false);
    // What running the last line again would do (Same for a refused line or plain arithmetic).
    Rerun lastRerun() const { return rerun_; }
    // Lets go of the last line's intermediate values (texts among them), which the next line's
    // run would release anyway; for a caller that may wait long before the next line.
    void releaseValues() { frame_.Reset(0); }

private:
    static constexpr std::size_t kKeptTextSize = 4096;

    // A failed or refused line leaves no variable it made without a value.
    void forgetUnsetVariables(int countBefore);

    TSession& session_;
    TVars& store_;
    std::optional<Interpreter> interpreter_; // made again when the session's language changes
    ExecFrame frame_;
    std::string text_; // the line without blanks around it and a closing "="
    LineByLineCalculator::LineResult result_;
    Rerun rerun_ = Rerun::Same;
};

const LineByLineCalculator::LineResult&
CalculatorLineEvaluator::evaluate(const std::string& rawLine, int index, int resultBase, bool live) {
    LineByLineCalculator::LineResult& result = result_;
    // What a long line made the storage grow to is given back rather than kept for short lines.
    if (text_.capacity() > kKeptTextSize) std::string().swap(text_);
    if (result.text.capacity() > kKeptTextSize) std::string().swap(result.text);
    if (frame_.Results.capacity() > kKeptTextSize) frame_ = ExecFrame();
    result.compileFailed = false;
    result.runFailed = false;
    result.waitsForEnter = false;
    result.compileError.clear();
    result.runError.clear();
    result.runErrorClass.clear();
    result.text.clear();
    result.style = kStyleNormal;
    rerun_ = Rerun::Same;
    CalculatorText(rawLine, text_);
    const int variablesBefore = store_.Count();
    RunFailure failure;
    bool ran = false;
    if (!PlainArithmeticCatching(text_, session_, index + 1, failure, ran)) {
        // The refusals are worded in the session's language, which may have changed since.
        if (&interpreter_->Messages() != &MessagesOf(session_.LanguageCode)) interpreter_.emplace(session_, store_);
        interpreter_->NumberEveryLine(index + 1);
        EvaluationOutcome compile;
        int refusedLine = 0;
        if (!CompileCatching(*interpreter_, text_, compile, refusedLine)) {
            result.compileFailed = true;
            result.compileError = std::move(compile.compileError);
            forgetUnsetVariables(variablesBefore);
            return result;
        }
        rerun_ = RerunOf(interpreter_->Operations());
        if (live && !FirstSideEffect(interpreter_->Operations(), session_.procedures().Loaded, true).empty()) {
            result.waitsForEnter = true;
            return result;
        }
        // "?" in a calculator line writes nowhere: what it wrote is dropped with the line.
        interpreter_->ClearOutput();
        ran = ExecuteCatching(*interpreter_, interpreter_->Operations(), frame_, session_, failure, index + 1);
    }
    if (!ran) {
        // A failed line has no value of its own: showing LastResult here would put an earlier
        // line's number beside it. LastResult itself stays for the lines after it.
        result.runFailed = true;
        result.runError = std::move(failure.text);
        result.runErrorClass = std::move(failure.className);
        forgetUnsetVariables(variablesBefore);
        return result;
    }
    try {
        result.style = FormatResultInto(session_.LastResult, resultBase, session_.Decimals,
                                        session_.ThousandsSeparator, result.text, session_.LanguageCode);
    } catch (const std::bad_alloc&) {
        // A result too large to show: the line fails like a run that ran out of memory.
        session_.LastResult = Value();
        result.runFailed = true;
        result.runError =
            RunErrorText(ERunError("EOutOfMemory", MessageId::MsgOutOfMemory), session_.LanguageCode, index + 1);
        result.runErrorClass = "EOutOfMemory";
        result.style = kStyleNormal;
        std::string().swap(result.text);
    }
    return result;
}

void CalculatorLineEvaluator::forgetUnsetVariables(int countBefore) {
    // A calculator line assigns last, so a line that failed set none of the names it made.
    for (int i = countBefore; i < store_.Count(); ++i)
        if (!store_.Record(i).Scope.empty()) return;
    store_.Truncate(countBefore);
}

namespace {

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

// liveDeadline: a live run (RunLiveEvaluation) that must end by then; nullptr for an ordinary run.
// resume: where a live run starts (the store and session already hold the checkpoint's state) and
// the checkpoints it takes.
void RunCalculator(LineSource& lines, int resultBase, TSession& session, TVars& store, ResultsPane& pane,
                   EvaluationOutcome& outcome, const Clock::time_point* liveDeadline = nullptr,
                   LiveResume* resume = nullptr) {
    const bool resumed = resume && resume->from;
    int index = resumed ? resume->from->line : 0;
    bool started = resumed;
    if (resumed) {
        outcome.evaluated = true;
        pane.disable();
    }
    int lastCheckpoint = index;
    const int procedures = session.procedures().Registry.Count();
    // The state before line `index`, taken after a line ran and no blank lines are held, or where
    // the deadline ends the run between two lines (`cut`: the next run goes on from there).
    const auto takeCheckpoint = [&](bool cut = false) {
        if (!resume || resume->checkpointEvery <= 0) return;
        const int every = std::max(cut ? 1 : resume->checkpointEvery, store.Count());
        if (index - lastCheckpoint < every || session.procedures().Registry.Count() != procedures) return;
        lastCheckpoint = index;
        resume->taken.push_back({index, MainTextVariables(store), session.Decimals, session.AdatesTotal,
                                 DetachedValue(session.LastResult)});
    };
    const bool live = liveDeadline != nullptr;
    const bool continues = pane.continuesAfterRefusal();
    const auto waitFromHere = [&] {
        outcome.waitingFrom = index;
        pane.waitForEnterFrom(index);
        return false;
    };
    // A stop between two lines: a live run leaves the rest waiting, as when the stop comes before
    // the next line (the deadline's stop may come at any moment). `before`: the line at `index`
    // exists, and a checkpoint there lets the next run go on from it.
    const auto stopped = [&](bool before = false) {
        if (!live) return false;
        if (before) takeCheckpoint(true);
        return waitFromHere();
    };
    CalculatorLineEvaluator evaluator(session, store);
    const auto evaluate = [&](const std::string& line) {
        if (live && (session.StopRequested.load() || Clock::now() >= *liveDeadline)) return stopped(true);
        const auto& result = evaluator.evaluate(line, index, resultBase, live);
        if (resume && !result.waitsForEnter) {
            if (evaluator.lastRerun() == Rerun::Effect) resume->sessionChanged = true;
            if (evaluator.lastRerun() != Rerun::Same && resume->firstChanging < 0) resume->firstChanging = index;
        }
        // Live, a line that would need Enter to show its effect waits for it, and so does a line
        // the budget or a newer edit stopped; a refused line too, unless the pane marks it in place.
        if (live && (result.waitsForEnter || (result.compileFailed && !continues) ||
                     (result.runFailed && session.StopRequested.load())))
            return waitFromHere();
        if (result.compileFailed) {
            if (!outcome.compileFailed) {
                outcome.compileFailed = true;
                outcome.compileError = result.compileError;
                outcome.compileErrorLine = index;
            }
            ++outcome.compileErrors;
            if (!continues) return false;
            // Each line stands on its own: the refused one is marked and the next ones still run.
            pane.reportCompileError(result.compileError, index);
            pane.appendLine(std::string(), kStyleNormal, index == 0);
            ++index;
            if (session.StopRequested.load()) return stopped();
            takeCheckpoint();
            return true;
        }
        if (result.runFailed) {
            pane.runErrorClass(result.runErrorClass);
            pane.reportRunError(result.runError, index);
            ++outcome.runErrors;
        }
        if (result.runFailed)
            pane.appendLine(result.text, result.style, index == 0);
        else
            pane.appendResult(result.text, result.style, index == 0, session.LastResult);
        ++index;
        if (session.StopRequested.load()) return stopped(); // a stopped run ends here
        takeCheckpoint();
        return true;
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
    if ((!outcome.compileFailed || continues) && !lines.failed() && outcome.waitingFrom < 0) {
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
    int refusedLine = 0;
    Interpreter interpreter(session, store);
    ProgramCode program(store, text.size());
    if (!CompileProgramCatching(interpreter, program, text, outcome, refusedLine)) {
        outcome.compileErrors = 1;
        outcome.compileErrorLine = refusedLine - 1;
        return;
    }
    std::string().swap(text);
    CompactCode& code = program.Finish();
    pane.clear();
    interpreter.StreamOutput([&pane](const std::string& output) { pane.appendOutputLine(output); });
    RunFailure failure;
    ExecFrame frame;
    if (!ExecuteCatching(interpreter, code, frame, session, failure)) {
        pane.runErrorClass(failure.className);
        pane.reportRunError(failure.text, -1);
        ++outcome.runErrors;
    }
    pane.reformat();
}

} // namespace

LineByLineCalculator::LineByLineCalculator(TSession& session)
    : session_(session), store_(std::make_unique<TVars>()),
      lines_(std::make_unique<CalculatorLineEvaluator>(session, *store_)) {}
LineByLineCalculator::~LineByLineCalculator() = default;

LineByLineCalculator::LineResult LineByLineCalculator::evaluate(const std::string& line, int resultBase) {
    session_.StopRequested.store(false);
    LineResult result = lines_->evaluate(line, count_, resultBase);
    lines_->releaseValues();             // the next line may be long in coming
    if (!result.compileFailed) ++count_; // a refused line is not kept
    return result;
}

LineByLineCalculator::LineResult LineByLineCalculator::evaluateProgram(const std::string& text,
                                                                       ResultsPane& pane) {
    session_.StopRequested.store(false);
    LineResult result;
    RegistryGuard guard{session_.procedures().Registry, session_.procedures().Registry.Count()};
    Interpreter interpreter(session_, *store_);
    ProgramCode program(*store_, text.size());
    EvaluationOutcome compile;
    int refusedLine = 0;
    if (!CompileProgramCatching(interpreter, program, text, compile, refusedLine)) {
        result.compileFailed = true;
        result.compileError = compile.compileError;
        return result;
    }
    CompactCode& code = program.Finish();
    interpreter.StreamOutput([&pane](const std::string& output) { pane.appendOutputLine(output); });
    RunFailure failure;
    ExecFrame frame;
    if (!ExecuteCatching(interpreter, code, frame, session_, failure)) {
        result.runFailed = true;
        result.runError = std::move(failure.text);
        result.runErrorClass = std::move(failure.className);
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
    lines_.reset();
    store_ = std::make_unique<TVars>();
    lines_ = std::make_unique<CalculatorLineEvaluator>(session_, *store_);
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
    // A refused program ran nothing: the names its text made hold no value of its own.
    if (outcome.evaluated && pane.wantsVariables())
        pane.takeVariables(outcome.compileFailed && mode == EvaluationMode::Program
                               ? std::vector<std::pair<std::string, Value>>()
                               : DetachedVariables(store));
    return outcome;
}

namespace {

// A run from a checkpoint starts with the checkpoint's variables and session values; a run from
// the top with none of them.
void StartFrom(const CalculatorCheckpoint* from, TSession& session, TVars& store) {
    session.AdatesTotal = AdatesAccumulator{};
    if (!from) return;
    for (const auto& [name, value] : from->variables)
        store.SetVariable(name, DetachedValue(value), "");
    session.Decimals = from->decimals;
    session.AdatesTotal = from->adates;
    session.LastResult = DetachedValue(from->lastResult);
}

} // namespace

EvaluationOutcome RunEvaluationFrom(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, LiveResume& resume) {
    const CalculatorCheckpoint* from = resume.from;
    if (!from && IsBlank(editorText)) return EvaluationOutcome{};
    EvaluationOutcome outcome;
    session.StopRequested.store(false);
    TVars store;
    StartFrom(from, session, store);
    RegistryGuard guard{session.procedures().Registry, session.procedures().Registry.Count()};
    TextLineSource lines(editorText);
    RunCalculator(lines, resultBase, session, store, pane, outcome, nullptr, &resume);
    for (int i = 0; i < store.Count(); ++i)
        if (store.Record(i).Scope.empty()) outcome.variableNames.push_back(store.Record(i).Name);
    if (outcome.evaluated && pane.wantsVariables()) pane.takeVariables(DetachedVariables(store));
    return outcome;
}

EvaluationOutcome RunLiveEvaluation(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, Clock::time_point deadline) {
    LiveResume fromTheTop;
    return RunLiveEvaluation(editorText, resultBase, session, pane, deadline, fromTheTop);
}

EvaluationOutcome RunLiveEvaluation(const std::string& editorText, int resultBase, TSession& session,
                                    ResultsPane& pane, Clock::time_point deadline, LiveResume& resume) {
    EvaluationOutcome outcome;
    const CalculatorCheckpoint* from = resume.from;
    if (!from && IsBlank(editorText)) return outcome;
    TVars store;
    StartFrom(from, session, store);
    RegistryGuard guard{session.procedures().Registry, session.procedures().Registry.Count()};
    TextLineSource lines(editorText);
    {
        // The budget is looked at between two lines, where the run can stop with a checkpoint a
        // later run goes on from; a line still running when it ends is stopped only once as
        // much again has passed.
        const auto budget = std::max(deadline - Clock::now(), Clock::duration::zero());
        DeadlineWatch watch(session.StopRequested, deadline + budget);
        RunCalculator(lines, resultBase, session, store, pane, outcome, &deadline, &resume);
        // The deadline's own stop ends with this run: a later run or procedure load must not
        // find it still set (the watch may fire just after the run has ended).
        if (watch.finish()) session.StopRequested.store(false);
    }
    if (outcome.evaluated && pane.wantsVariables()) pane.takeVariables(DetachedVariables(store));
    return outcome;
}

} // namespace quillmox
