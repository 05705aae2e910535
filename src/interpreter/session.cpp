// The session object.
#include "interpreter/session.h"

#include "interpreter/procedures.h"

namespace quillmox {

// Makes the procedure library with the session, so procedures() always has one to return, empty
// until loaded.
TSession::TSession(SystemServices& services)
    : SessionState(services), procedures_(std::make_unique<ProcedureLibrary>()) {}

// Defined here, where ProcedureLibrary is a complete type, as destroying its unique_ptr requires.
TSession::~TSession() = default;

} // namespace quillmox
