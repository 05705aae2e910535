// Fuzz target: the executor against itself. Each input is compiled once and run twice from the
// same state, through the operation loop as compiled (the reference) and through the compact
// code; a calculator line of plain arithmetic is also computed by the shortcut that skips the
// compiler. Any difference in the result, the lines "?" wrote, the variables, the session's
// state, or the run-time error (class and message, which names the line) aborts: a finding.
// A run the time budget stopped is not compared (the two loops look at the stop flag at
// different points).
// The first byte chooses the mode (bit 0: program), the language (bit 3) and the decimals (bits
// 4-7); the rest is cp1251 text. When it holds a NUL byte, the text before it is a procedures
// file, loaded first (the reference runs the procedures as compiled as well).
#include "fuzz_support.h"

#include "base/errors.h"
#include "interpreter/interpreter.h"
#include "interpreter/plain_arithmetic.h"
#include "interpreter/procedures.h"
#include "interpreter/variables.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace quillmox;
using namespace quillmox::fuzzing;

namespace {

constexpr std::size_t kKeptOutputLines = 256;

// Each side of an input runs for at most 50 ms: a run that long is stopped, and a stopped run is
// not compared, so a longer budget would only spend the fuzzer's time on endless loops.
RunBudget& SideBudget() {
    static RunBudget budget(std::chrono::milliseconds(50));
    return budget;
}

// A value's kind and exact contents.
std::string Describe(const Value& v) {
    char buffer[64];
    switch (v.kind()) {
    case ValueKind::Empty:
        return "empty";
    case ValueKind::Real:
        std::snprintf(buffer, sizeof buffer, "real %a", v.realRaw());
        return buffer;
    case ValueKind::Date:
        std::snprintf(buffer, sizeof buffer, "date %a", v.dateRaw());
        return buffer;
    case ValueKind::Character:
        return "text '" + v.text() + "'";
    case ValueKind::Logical:
        return v.logicalRaw() ? "logical .T." : "logical .F.";
    default:
        return "whole(" + std::to_string(static_cast<int>(v.kind())) + ") " + std::to_string(v.wholeRaw());
    }
}

// What one run left behind, as text to compare.
struct RunRecord {
    bool stopped = false;
    std::string outcome; // the result, or the error's class and message
    std::vector<std::string> output;
    std::size_t outputCount = 0;
    std::string state; // the variables and the session after the run
};

void AppendStore(const TVars& store, std::string& out) {
    for (int i = 0; i < store.Count(); ++i) {
        const TVariables& record = store.Record(i);
        out += record.Scope + "." + record.Name + "=" + Describe(record.Content) + "\n";
    }
}

std::string StateOf(TSession& session, const TVars& store) {
    std::string state;
    AppendStore(store, state);
    AppendStore(session.procedures().Store(), state);
    state += "decimals " + std::to_string(session.Decimals) + " adates " +
             std::to_string(session.AdatesTotal.count) + " " +
             std::to_string(session.AdatesTotal.total.years) + "/" +
             std::to_string(session.AdatesTotal.total.months) + "/" +
             std::to_string(session.AdatesTotal.total.days) + " files " +
             std::to_string(session.OpenFiles.size()) + " last " + Describe(session.LastResult);
    return state;
}

// Runs operations (compiled against store) on one side under the time budget.
RunRecord RunSide(const std::vector<TOperInfo>& operations, TSession& session, TVars& store,
                  Executor::Translation translation) {
    RunRecord record;
    Executor executor(session, store);
    executor.Translate = translation;
    executor.OutputSink = [&record](const std::string& line) {
        if (record.outputCount++ < kKeptOutputLines) record.output.push_back(line);
    };
    SideBudget().begin(session);
    try {
        ExecFrame frame;
        session.LastResult = executor.Run(operations, frame);
        record.outcome = Describe(session.LastResult);
    } catch (const ERunError& e) {
        record.outcome = e.className() + ": " + e.what();
    } catch (const std::bad_alloc&) {
        record.outcome = "out of memory";
    }
    record.stopped = session.StopRequested.load();
    SideBudget().end();
    record.state = StateOf(session, store);
    // File handles are the system's: the other side gets the same numbers only when these are
    // closed again. Both sides close them after every run, so both see the same files.
    for (int handle : session.OpenFiles)
        session.services.closeFile(handle);
    session.OpenFiles.clear();
    return record;
}

[[noreturn]] void Finding(const std::string& what, const std::string& text, const std::string& reference,
                          const std::string& other) {
    std::fprintf(stderr, "DIFFERENCE in %s\n  text: %s\n  reference: %s\n  other:     %s\n", what.c_str(),
                 text.c_str(), reference.c_str(), other.c_str());
    std::abort();
}

void Compare(const RunRecord& reference, const RunRecord& compact, const std::string& text) {
    if (reference.outcome != compact.outcome)
        Finding("the outcome", text, reference.outcome, compact.outcome);
    if (reference.outputCount != compact.outputCount)
        Finding("the number of output lines", text, std::to_string(reference.outputCount),
                std::to_string(compact.outputCount));
    for (std::size_t i = 0; i < reference.output.size(); ++i)
        if (reference.output[i] != compact.output[i])
            Finding("output line " + std::to_string(i + 1), text, reference.output[i], compact.output[i]);
    if (reference.state != compact.state)
        Finding("the state after the run", text, reference.state, compact.state);
}

// Two sessions that start alike: the reference runs everything as compiled.
struct Sides {
    TSession reference{Services(0)};
    TSession compact{Services(1)};
    TVars referenceStore;
    TVars compactStore;

    Sides(const std::string& procedures, bool english, int decimals) {
        for (TSession* session : {&reference, &compact}) {
            session->LanguageCode = english ? "eng" : "rus";
            session->Decimals = decimals;
            session->procedures().LoadFromText(procedures, *session);
        }
        reference.procedures().RunOperationsAsCompiled(true);
    }

    // Compiles text against the reference store and gives the compact side the same variables
    // and procedure names; false when the text is refused.
    bool Compile(Interpreter& interpreter, const std::string& text) {
        try {
            interpreter.Compile(text);
        } catch (const ESyntaxError&) {
            return false;
        } catch (const ERunError&) {
            return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
        compactStore = referenceStore;
        compact.procedures().Registry = reference.procedures().Registry;
        return true;
    }

    // Runs the compiled operations on both sides; false when either was stopped.
    bool RunBoth(const std::vector<TOperInfo>& operations, const std::string& text, RunRecord& referenceRun) {
        referenceRun = RunSide(operations, reference, referenceStore, Executor::Translation::Reference);
        const RunRecord compactRun =
            RunSide(operations, compact, compactStore, Executor::Translation::Compact);
        if (referenceRun.stopped || compactRun.stopped) return false;
        Compare(referenceRun, compactRun, text);
        return true;
    }
};

// The text of a calculator line: without blanks around it and without one closing "=".
std::string CalculatorText(const std::string& line) {
    std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos) return std::string();
    std::size_t end = line.find_last_not_of(' ') + 1;
    if (line[end - 1] == '=') --end;
    return line.substr(begin, end - begin);
}

// The shortcut's value against the compiled line's.
void ComparePlainArithmetic(const std::string& text, const RunRecord& compiled) {
    Value value;
    std::string outcome;
    try {
        if (!EvaluatePlainArithmetic(text, value)) return;
        outcome = Describe(value);
    } catch (const ERunError& e) {
        outcome = e.className() + ": " + e.what();
    }
    if (outcome != compiled.outcome) Finding("plain arithmetic", text, compiled.outcome, outcome);
}

void RunCalculator(Sides& sides, const std::string& text) {
    Interpreter interpreter(sides.reference, sides.referenceStore);
    TextLineSource lines(text);
    std::string line;
    for (int index = 0; lines.nextLine(line); ++index) {
        const std::string expression = CalculatorText(line);
        if (expression.find_first_not_of("\t\r\n ") == std::string::npos) continue;
        interpreter.NumberEveryLine(index + 1);
        if (!sides.Compile(interpreter, expression)) {
            // The shortcut must not take a line the compiler refuses.
            Value ignored;
            try {
                if (EvaluatePlainArithmetic(expression, ignored))
                    Finding("plain arithmetic of a refused line", expression, "refused", Describe(ignored));
            } catch (const ERunError& e) {
                Finding("plain arithmetic of a refused line", expression, "refused", e.what());
            }
            return; // the run ends at a refused line
        }
        RunRecord compiled;
        if (!sides.RunBoth(interpreter.Operations(), expression, compiled)) return;
        ComparePlainArithmetic(expression, compiled);
    }
}

void RunProgram(Sides& sides, const std::string& text) {
    std::string program;
    TextLineSource lines(text);
    std::string line;
    for (bool first = true; lines.nextLine(line); first = false) {
        if (!first) program += "\r\n";
        program += line;
    }
    Interpreter interpreter(sides.reference, sides.referenceStore);
    if (!sides.Compile(interpreter, program)) return;
    RunRecord ignored;
    sides.RunBoth(interpreter.Operations(), program, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t nul = input.find('\0');
    const std::string procedures = nul == std::string::npos ? std::string() : input.substr(0, nul);
    const std::string text = nul == std::string::npos ? input : input.substr(nul + 1);
    const int decimalsChoice = options >> 4;

    Services(0).startRun(true);
    Services(1).startRun(true);
    Sides sides(procedures, (options & 8) != 0, decimalsChoice == 0 ? 2 : decimalsChoice * 17);
    if ((options & 1) != 0)
        RunProgram(sides, text);
    else
        RunCalculator(sides, text);
    return 0;
}
