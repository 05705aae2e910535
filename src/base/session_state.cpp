// Closing what a session left open.
#include "base/session_state.h"

#include "base/system_services.h"

namespace quillmox {

SessionState::~SessionState() {
    for (int handle : OpenFiles)
        services.closeFile(handle);
}

} // namespace quillmox
