// Speed of the function library called directly: a million SUBSTR and STR calls, and the date
// difference across the whole calendar.
#include "functions/dates.h"
#include "functions/function_table.h"
#include "interpreter/session.h"
#include "platform/posix_services.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace quillmox;

// Calls one row a million times with fixed arguments, as the executor would.
void CallRow(benchmark::State& state, const char* name, std::array<Value, 30> args, int argCount) {
    PosixSystemServices services;
    TSession session(services);
    const int row = FindFunction(name);
    CallContext ctx{session, argCount};
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            Value v = CallFunction(row, ctx, args.data());
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

std::array<Value, 30> Slots(std::initializer_list<Value> first) {
    std::array<Value, 30> a;
    a.fill(Value::Int32(0));
    std::size_t i = 0;
    for (const Value& v : first)
        a[i++] = v;
    return a;
}

void BM_MillionSubstr(benchmark::State& state) {
    CallRow(state, "SUBSTR",
            Slots({Value::Text("The quick brown fox jumps"), Value::Int32(5), Value::Int32(11)}), 3);
}
BENCHMARK(BM_MillionSubstr)->Unit(benchmark::kMillisecond);

void BM_MillionStr(benchmark::State& state) {
    CallRow(state, "STR", Slots({Value::Real(3.14159265), Value::Int32(12), Value::Int32(4)}), 3);
}
BENCHMARK(BM_MillionStr)->Unit(benchmark::kMillisecond);

void BM_DateDifferenceOverTheWholeCalendar(benchmark::State& state) {
    for (auto _ : state) {
        DateDifferenceValue v = DateDifference(-693593.0, 2958465.0); // 01.01.0001 to 31.12.9999
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DateDifferenceOverTheWholeCalendar)->Unit(benchmark::kMillisecond);

} // namespace
