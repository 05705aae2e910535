// Fuzz target: compiles and runs arbitrary text in calculator or program mode under a time budget.
// The first byte chooses the mode (bit 0), the base (bits 1-2), the language (bit 3) and the
// decimals (bits 4-7); the rest is the editor text in cp1251.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quillmox;
using namespace quillmox::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr int kBases[] = {10, 16, 8, 2};
    const std::uint8_t options = data[0];
    const EvaluationMode mode = (options & 1) != 0 ? EvaluationMode::Program : EvaluationMode::Calculator;
    const int base = kBases[(options >> 1) & 3];
    const int decimalsChoice = options >> 4;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    FuzzServices& services = Services();
    services.startRun();
    TSession session(services);
    session.LanguageCode = (options & 8) != 0 ? "eng" : "rus";
    session.Decimals = decimalsChoice == 0 ? 2 : decimalsChoice * 17; // up to 255
    NullPane pane;
    Budget().begin(session);
    RunEvaluation(text, mode, base, session, pane);
    // A second run in the same session, as pressing Enter again would do.
    if (mode == EvaluationMode::Calculator && !session.StopRequested.load())
        RunEvaluation(text, mode, base, session, pane);
    Budget().end();
    return 0;
}
