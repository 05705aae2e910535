// The program folder is the user's own: which of its files may be used, and how they are written.
// The window and the command-line calculator follow the same rule.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

// Why a file or folder of the program folder must not be used, or "" when it may be (or does
// not exist). Usable: owned by this user or by root, not writable by group or others, and inside
// folders that are the same (a folder writable by others counts only when it has the sticky bit,
// as /tmp does). The text names the path and the fix ("chmod go-w PATH").
std::string UntrustedReason(const std::string& path);

// Makes the folder (mode 0700) when it is missing, its parents too; false with error set when
// that fails or the folder is not the user's own (UntrustedReason).
bool MakePrivateFolder(const std::string& folder, std::string& error);

// Writes bytes to path as a new file of mode 0600 (or the mode of the file it replaces): into a
// temporary file in the same folder, opened without following links, then renamed over path, so
// a link at path is replaced and never written through. False with error set on failure.
bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace quillmox
