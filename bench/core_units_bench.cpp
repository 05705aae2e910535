// Unit conversion: quillmox-cli starts as fast for a text without CONVERT as before (the units
// database is read at the first CONVERT only), what the first CONVERT costs, and a conversion
// once the database is read (a graph of CONVERT(X, ...) makes one per point).
#include "functions/unit_conversion.h"

#include <benchmark/benchmark.h>

#ifdef QUILLMOX_CLI_PATH
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace {

#ifdef QUILLMOX_CLI_PATH
// One run of quillmox-cli -e TEXT, its output thrown away.
void RunCli(benchmark::State& state, const char* text) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(QUILLMOX_CLI_PATH), const_cast<char*>("-e"), const_cast<char*>(text),
                    nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("quillmox-cli did not start");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_CliStartPlainSum(benchmark::State& state) {
    RunCli(state, "2+3");
}
BENCHMARK(BM_CliStartPlainSum)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CliStartSin(benchmark::State& state) {
    RunCli(state, "SIN(1)*2");
}
BENCHMARK(BM_CliStartSin)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CliStartConvert(benchmark::State& state) {
    RunCli(state, "CONVERT(1, \"mi\", \"km\")");
}
BENCHMARK(BM_CliStartConvert)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

void BM_ConvertReadUnits(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(quillmox::ConvertUnits(20.0, "degC", "degF"));
}
BENCHMARK(BM_ConvertReadUnits);

} // namespace
