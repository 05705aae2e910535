// The interactive calculator: line editing and history through libedit.
#pragma once

#include "cli/cli_pane.h"
#include "quillmox/core.h"

namespace quillmox {

struct InteractiveOptions {
    int base = 10;
    bool styles = false;
    bool utf8 = true;
};

// Reads lines until end of input or ":quit"; returns the exit status.
int RunInteractive(TSession& session, InteractiveOptions options);

} // namespace quillmox
