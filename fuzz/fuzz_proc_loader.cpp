// Fuzz target: loads arbitrary text as the procedures file and, when it loads, calls each of the
// first procedures with numbers, a text and a date as arguments, under a time budget.
#include "fuzz_support.h"

#include "interpreter/procedures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillmox;
using namespace quillmox::fuzzing;

namespace {

// A call of a loaded procedure with as many arguments as it declares (at most a few more).
std::string CallText(const Algoritms& procedure) {
    static const char* const kArguments[] = {"1", "'ab'", "{01.02.2024}", "2.5", ".T.", "-7"};
    std::string call = procedure.Name + "(";
    const int count = std::min(procedure.ParamCount, 6);
    for (int i = 0; i < count; ++i) {
        if (i > 0) call += ", ";
        call += kArguments[i];
    }
    return call + ")";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzServices& services = Services();
    services.startRun();
    TSession session(services);
    NullPane pane;
    Budget().begin(session);
    const ProcedureLoadError error = session.procedures().LoadFromText(text, session);
    if (!error.failed) {
        std::string calls;
        const std::size_t count = std::min<std::size_t>(session.procedures().Loaded.size(), 4);
        for (std::size_t i = 0; i < count; ++i)
            calls += CallText(session.procedures().Loaded[i]) + "\r\n";
        if (!calls.empty()) RunEvaluation(calls, EvaluationMode::Calculator, 10, session, pane);
    } else {
        (void)ProcedureLoadErrorText("error", error);
    }
    Budget().end();
    return 0;
}
