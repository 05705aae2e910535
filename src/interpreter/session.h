// The state one user of the interpreter carries from run to run: the run state below the
// interpreter (decimals, language, the ADATES total, the last result, open files) and the loaded
// procedures. The GUI, the CLI and each test own one.
#pragma once

#include "base/session_state.h"

#include <memory>

namespace quillmox {

class ProcedureLibrary;

class TSession : public SessionState {
public:
    explicit TSession(SystemServices& services);
    ~TSession();

    // Loaded user procedures (empty until LoadProcedures runs).
    ProcedureLibrary& procedures() { return *procedures_; }

private:
    std::unique_ptr<ProcedureLibrary> procedures_;
};

} // namespace quillmox
