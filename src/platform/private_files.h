// The program folder is the user's own: which of its files may be used, and how they are written.
// The window and the command-line calculator follow the same rule.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

// Why a file or folder of the program folder is not used, or could not be made or written.
struct FileRefusal {
    enum class Why { None, OtherOwner, OthersMayWrite, CannotMake, CannotWrite };
    Why why = Why::None;
    std::string path;   // the file or folder at fault (perhaps a folder above the one asked about)
    unsigned owner = 0; // OtherOwner: the uid that owns it
    int error = 0;      // CannotMake, CannotWrite: the errno of the failure
    explicit operator bool() const { return why != Why::None; }
};

// The refusal as the user reads it, in a language ("rus" Russian, else English), UTF-8: it names
// the path and the fix ("chmod go-w PATH").
std::string RefusalText(const FileRefusal& refusal, const std::string& languageCode);

// Why a file or folder of the program folder must not be used; none when it may be (or does not
// exist). Usable: owned by this user or by root, not writable by group or others, and inside
// folders that are the same (a folder writable by others counts only when it has the sticky bit,
// as /tmp does).
FileRefusal UntrustedReason(const std::string& path);

// Makes the folder (mode 0700) when it is missing, its parents too; false with refusal set when
// that fails or the folder is not the user's own (UntrustedReason).
bool MakePrivateFolder(const std::string& folder, FileRefusal& refusal);

// Writes bytes to path as a new file of mode 0600 (or the mode of the file it replaces): into a
// temporary file in the same folder, opened without following links, then renamed over path, so
// a link at path is replaced and never written through. False with refusal set on failure.
bool WritePrivateFile(const std::string& path, std::string_view bytes, FileRefusal& refusal);

} // namespace quillmox
