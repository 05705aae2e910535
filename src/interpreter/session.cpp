// The session object.
#include "interpreter/session.h"

#include "functions/system_services.h"
#include "interpreter/procedures.h"

namespace quillmox {

TSession::TSession(SystemServices& services) : services(services), procedures_(std::make_unique<ProcedureLibrary>()) {}

TSession::~TSession() {
    // Files a user program opened and never closed are closed with the session that owns them.
    for (int handle : OpenFiles) services.closeFile(handle);
}

} // namespace quillmox
