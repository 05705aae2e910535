// Where the program's own files (Config.si, Proc.prg) live.
#pragma once

#include <string>

namespace quillmox {

// QUILLMOX_HOME when set; else the executable's folder when it is writable or already holds
// Config.si or Proc.prg (a portable install); else ~/.config/quillmox. No trailing separator.
std::string ResolveProgramDir(const std::string& executablePath);

} // namespace quillmox
