// Speed of the interpreter core: loops, compiling, calculator runs, text appends, procedures.
#include "base/codepage.h"
#include "interpreter/interpreter.h"
#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"
#include "platform/posix_services.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <fstream>

namespace {

using namespace quillmox;

class NullPane : public ResultsPane {
public:
    void clear() override { lines = 0; }
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string&, int, bool) override { ++lines; }
    void appendSeparator() override {}
    void appendMultiline(const std::vector<std::string>& l) override { lines += l.size(); }
    void reportRunError(const std::string&, int) override { ++errors; }
    std::size_t lines = 0;
    int errors = 0;
};

// Reads a "VmXXX:   N kB" line of /proc/self/status, in MB.
double StatusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}

// Peak memory of one benchmark: the process's peak resident size is reset when the benchmark
// starts (clear_refs 5), so each one reports its own peak and its growth over the start. Heap
// pages the benchmarks before it freed are handed back to the system first (malloc_trim), or
// they would stay resident and count towards this benchmark's peak.
struct MemoryProbe {
    double start;
    MemoryProbe() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start = StatusMegabytes("VmRSS:");
    }
    void report(benchmark::State& state) const {
        const double peak = StatusMegabytes("VmHWM:");
        state.counters["peak_rss_MB"] = peak;
        state.counters["growth_MB"] = peak - start;
    }
};

void ReportPeakMemory(benchmark::State& state, const MemoryProbe& probe) { probe.report(state); }

void RunProgram(benchmark::State& state, const std::string& program) {
    MemoryProbe probe;
    PosixSystemServices services;
    TSession session(services);
    NullPane pane;
    for (auto _ : state) {
        EvaluationOutcome outcome = RunEvaluation(program, EvaluationMode::Program, 10, session, pane);
        if (outcome.compileFailed || pane.errors) state.SkipWithError("program failed");
        benchmark::DoNotOptimize(session.LastResult);
    }
    ReportPeakMemory(state, probe);
}

void BM_ForLoopTenMillion(benchmark::State& state) {
    RunProgram(state, "s = 0\nFOR i = 1 TO 10000000\ns = s + i\nENDFOR\n");
}
BENCHMARK(BM_ForLoopTenMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same loop with a body of two instructions: every pass goes through the dispatch loop
// (a body of one sum runs inside the loop's step).
void BM_ForLoopTwoStepBodyTenMillion(benchmark::State& state) {
    RunProgram(state, "s = 0\nFOR i = 1 TO 10000000\ns = s + i * 2\nENDFOR\n");
}
BENCHMARK(BM_ForLoopTwoStepBodyTenMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendText200k(benchmark::State& state) {
    RunProgram(state, "s = ''\nFOR i = 1 TO 200000\ns = s + 'abc'\nENDFOR\n");
}
BENCHMARK(BM_AppendText200k)->Unit(benchmark::kMillisecond);

std::string TenThousandLineProgram() {
    std::string text = "total = 0\r\nname = ''\r\n";
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        text += "x" + n + " = " + n + " * 2 + (3 - 1) / 4\r\n";
        text += "IF x" + n + " > 100 .AND. x" + n + " < 5000\r\n";
        text += "total = total + MAX(x" + n + ", 7, 3)\r\n";
        text += "ENDIF\r\n";
        text += "name = name + 'a'\r\n";
    }
    return text;
}

void BM_CompileTenThousandLines(benchmark::State& state) {
    const std::string text = TenThousandLineProgram();
    MemoryProbe probe;
    PosixSystemServices services;
    TSession session(services);
    for (auto _ : state) {
        TVars store;
        Interpreter interpreter(session, store);
        benchmark::DoNotOptimize(interpreter.Compile(text));
    }
    ReportPeakMemory(state, probe);
}
BENCHMARK(BM_CompileTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_CalculatorTenThousandLines(benchmark::State& state) {
    std::string text;
    const char* shapes[] = {"2+3*4", "(1.5+2.25)/3", "x = 17", "x * x - 3", "'abc' + 'def'", "{01.01.2024} + 30",
                            "2^10 % 7", ".T. .AND. x > 3", "MAX(1, x, 9)", "ROUND(1234.5678, 2)"};
    for (int i = 0; i < 10000; ++i) text += std::string(shapes[i % 10]) + "\n";
    MemoryProbe probe;
    PosixSystemServices services;
    TSession session(services);
    NullPane pane;
    for (auto _ : state) {
        RunEvaluation(text, EvaluationMode::Calculator, 10, session, pane);
        if (pane.lines < 10000) state.SkipWithError("missing lines");
    }
    ReportPeakMemory(state, probe);
}
BENCHMARK(BM_CalculatorTenThousandLines)->Unit(benchmark::kMillisecond);


void BM_ProcedureCallsMillionLoaded(benchmark::State& state) {
    MemoryProbe probe;
    PosixSystemServices services;
    TSession session(services);
    session.procedures().LoadFromText("PROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n * 2\r\n", session);
    NullPane pane;
    const std::string program = "s = 0\nFOR i = 1 TO 1000000\ns = s + TWICE(i)\nENDFOR\n";
    for (auto _ : state) {
        EvaluationOutcome outcome = RunEvaluation(program, EvaluationMode::Program, 10, session, pane);
        if (outcome.compileFailed || pane.errors) state.SkipWithError("program failed");
    }
    ReportPeakMemory(state, probe);
}
BENCHMARK(BM_ProcedureCallsMillionLoaded)->Unit(benchmark::kMillisecond);

// A loop of DO WHILE, IF and MOD by a literal (the shape of many counting programs).
void BM_WhileModFiveMillion(benchmark::State& state) {
    RunProgram(state, "i = 0\nc = 0\nDO WHILE i < 5000000\ni = i + 1\nIF MOD(i,3) = 0\nc = c + 1\nENDIF\nENDDO\n");
}
BENCHMARK(BM_WhileModFiveMillion)->Unit(benchmark::kMillisecond);

// 242,785 calls of a procedure calling itself twice: the cost of a recursive call.
void BM_RecursiveFib25(benchmark::State& state) {
    MemoryProbe probe;
    PosixSystemServices services;
    TSession session(services);
    session.procedures().LoadFromText(
        "PROCEDURE Fib\r\nPARAMETERS n\r\nIF n < 2\r\nRETURN n\r\nENDIF\r\nRETURN FIB(n-1) + FIB(n-2)\r\n", session);
    NullPane pane;
    for (auto _ : state) {
        EvaluationOutcome outcome = RunEvaluation("x = FIB(25)", EvaluationMode::Program, 10, session, pane);
        if (outcome.compileFailed || pane.errors) state.SkipWithError("program failed");
    }
    ReportPeakMemory(state, probe);
}
BENCHMARK(BM_RecursiveFib25)->Unit(benchmark::kMillisecond);

void BM_SubstrStrMillion(benchmark::State& state) {
    RunProgram(state, "t = 'The quick brown fox'\nFOR i = 1 TO 500000\na = SUBSTR(t, 5, 5)\nb = STR(i, 10, 2)\nENDFOR\n");
}
BENCHMARK(BM_SubstrStrMillion)->Unit(benchmark::kMillisecond);

} // namespace
