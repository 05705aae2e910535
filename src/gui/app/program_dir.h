// Where the program keeps Config.si and Proc.prg.
#pragma once

#include <QString>

namespace quillmox {

// The program folder, without a trailing separator: QUILLMOX_HOME when set; otherwise the folder
// of the executable when it is writable or already holds Config.si or Proc.prg (a portable
// install); otherwise the per-user configuration folder (~/.config/quillmox), created if needed.
QString FindProgramDir();

} // namespace quillmox
