// Where the program's own files (Config.si, Proc.prg, the command-line history) live; the same
// rule for the window and the command-line calculator.
#pragma once

#include <optional>
#include <string>

namespace quillmox {

// What the rule looks at, so tests can give it any environment.
struct ProgramFolderContext {
    std::string executableFolder; // the folder of the running executable ("" when unknown)
    std::string quillmoxHome;     // QUILLMOX_HOME ("" when unset)
    std::string configHome;       // XDG_CONFIG_HOME on POSIX, APPDATA on Windows ("" when unset)
    std::string userHome;         // HOME, or the account's home folder ("" when unknown)
};

// The context of this process.
ProgramFolderContext CurrentProgramFolderContext();

// QUILLMOX_HOME when set; else the executable's folder when a portable install is marked there
// (a "portable" file or a Config.si beside the executable); else the per-user configuration
// folder ($XDG_CONFIG_HOME/quillmox, or ~/.config/quillmox). Never a shared folder such as /tmp:
// with no usable home (unset, relative or missing), no folder at all. No trailing separator;
// the folder may not exist yet.
std::optional<std::string> FindProgramFolder(const ProgramFolderContext& context);

} // namespace quillmox
