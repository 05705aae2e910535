// Where the program keeps Config.si and Proc.prg.
#pragma once

#include <QString>

namespace quillmox {

// The program folder, without a trailing separator, created if needed: QUILLMOX_HOME when set;
// otherwise the folder of the executable when a portable install is marked there (a "portable"
// file or a Config.si beside it); otherwise the per-user configuration folder
// ($XDG_CONFIG_HOME/quillmox, usually ~/.config/quillmox). With no usable home, a private folder
// of this process that is removed when it ends.
QString FindProgramDir();

} // namespace quillmox
