// The ownership rule of the program folder and the safe way of writing its files.
#include "platform/private_files.h"

#include "base/codepage.h"
#include "base/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fstream>
#endif

namespace quillmox {

namespace {

// Fills only why, path and error; owner stays 0, since OtherOwner refusals are built by OwnReason
// instead.
FileRefusal Failure(FileRefusal::Why why, const std::string& path, int error) {
    FileRefusal refusal;
    refusal.why = why;
    refusal.path = path;
    refusal.error = error;
    return refusal;
}

} // namespace

// Picks the message set for the language code and fills the row's placeholders in order: the path
// first, then the owner's uid or the strerror text of the saved errno.
std::string RefusalText(const FileRefusal& refusal, const std::string& languageCode) {
    const MessageSet& m = MessagesOf(languageCode);
    // The rows are cp1251, the path and the system's words UTF-8 (as the locale gives them).
    const auto compose = [](const std::string& row, std::initializer_list<std::string_view> values) {
        return FormatMessage(Cp1251ToUtf8(row), values);
    };
    switch (refusal.why) {
    // No refusal gives an empty text, as does any value that reaches the final return.
    case FileRefusal::Why::None:
        break;
    case FileRefusal::Why::OtherOwner:
        return compose(m.MsgFileOtherOwner, {refusal.path, std::to_string(refusal.owner)});
    case FileRefusal::Why::OthersMayWrite:
        return compose(m.MsgFileOthersWrite, {refusal.path});
    case FileRefusal::Why::CannotMake:
        return compose(m.MsgCannotMake, {refusal.path, std::strerror(refusal.error)});
    case FileRefusal::Why::CannotWrite:
        return compose(m.MsgCannotWrite, {refusal.path, std::strerror(refusal.error)});
    }
    return std::string();
}

#if !defined(_WIN32)
namespace {

// One path's own state: none when its owner and mode are acceptable.
FileRefusal OwnReason(const std::string& path, const struct stat& st, bool isAncestor) {
    FileRefusal refusal;
    refusal.path = path;
    // A path owned by the current user or by root passes this test; any other owner is refused and
    // reported with its uid.
    if (st.st_uid != ::getuid() && st.st_uid != 0) {
        refusal.why = FileRefusal::Why::OtherOwner;
        refusal.owner = static_cast<unsigned>(st.st_uid);
        return refusal;
    }
    const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Group or other write access is refused, except on a folder above the path that has the
    // sticky bit. There, others may add entries but may not rename or remove this user's, so
    // /tmp-like folders pass. The path itself never gets this exception, since isAncestor is false
    // for it.
    if (othersMayWrite && !(isAncestor && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)))
        refusal.why = FileRefusal::Why::OthersMayWrite;
    return refusal;
}

} // namespace

FileRefusal UntrustedReason(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat st {};
    // A missing path gives no refusal, so MakePrivateFolder can check a folder only after making
    // it, and writers may create fresh files.
    if (::stat(path.c_str(), &st) != 0) return FileRefusal{}; // missing: nothing to trust yet
    if (FileRefusal refusal = OwnReason(path, st, false)) return refusal;
    // The folders above it: whoever may rename entries there may swap the file.
    std::error_code ec;
    // Normalizes the absolute path so ".." steps skip no folder, then walks upward. For
    // /home/u/.config/quillmox it checks .config, u, home and /, and stops at the root because the
    // root's parent_path is itself.
    fs::path at = fs::absolute(fs::path(path), ec).lexically_normal().parent_path();
    for (; !at.empty(); at = at.parent_path()) {
        // A folder above the path that cannot be stat'ed is passed over, not refused.
        if (::stat(at.c_str(), &st) == 0)
            if (FileRefusal refusal = OwnReason(at.string(), st, true)) return refusal;
        if (at == at.root_path()) break;
    }
    return FileRefusal{};
}

bool MakePrivateFolder(const std::string& folder, FileRefusal& refusal) {
    namespace fs = std::filesystem;
    struct stat st {};
    // Only a missing folder is made; an existing one goes straight to the ownership check below.
    if (::stat(folder.c_str(), &st) != 0) {
        const fs::path parent = fs::path(folder).parent_path();
        // Recursion makes missing parents first, each with mode 0700 and each checked by
        // UntrustedReason. The parent != folder test stops the recursion at a root, whose parent
        // is itself.
        if (!parent.empty() && parent != fs::path(folder)) {
            std::error_code ec;
            if (!fs::exists(parent, ec) && !MakePrivateFolder(parent.string(), refusal)) return false;
        }
        // EEXIST is tolerated because the folder may appear between the stat and the mkdir; the
        // check below still judges whoever made it.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            refusal = Failure(FileRefusal::Why::CannotMake, folder, errno);
            return false;
        }
    }
    // Runs both for a folder that already existed and for one just made, so a folder under an
    // ancestor writable by others is still refused.
    refusal = UntrustedReason(folder);
    return !refusal;
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, FileRefusal& refusal) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // A bare file name puts its temporary file in the current folder.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    mode_t mode = 0600;
    struct stat old {};
    // lstat, so a link's target mode is never copied. A regular file being replaced keeps its bits
    // minus setuid, setgid, sticky and group or other write; for example 0664 becomes 0644. A link
    // or a missing file gets 0600.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0755;
    // The temporary sits in the same folder, so the rename stays on one file system. For notes.txt
    // the template is .notes.txt.XXXXXX, and mkstemp replaces the X's.
    std::string temporary = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // O_EXCL: never an existing file, never a link
    if (fd < 0) {
        refusal = Failure(FileRefusal::Why::CannotWrite, path, errno);
        return false;
    }
    // A write that returns zero or fails, other than EINTR, ends the loop with ok false.
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // fsync before the rename, so the renamed file holds the data. errno is saved here because
    // close may change it.
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    // On any failure, the write, fsync or close errno is reported, or the rename's when those
    // succeeded; the temporary is then removed.
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    refusal = Failure(FileRefusal::Why::CannotWrite, path, ok ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
}

#else

FileRefusal UntrustedReason(const std::string&) {
    return FileRefusal{}; // the profile folder's access rules guard it
}

bool MakePrivateFolder(const std::string& folder, FileRefusal& refusal) {
    std::error_code ec;
    // create_directories makes any missing parents and succeeds on an existing folder. No
    // ownership check follows on Windows.
    std::filesystem::create_directories(folder, ec);
    if (ec) refusal = Failure(FileRefusal::Why::CannotMake, folder, ec.value());
    return !ec;
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, FileRefusal& refusal) {
    // The fixed name path.tmp is truncated if it already exists; the rename below then replaces
    // the target.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // flush also reports any earlier write failure, since a stream's failed state stays set.
        if (!out.flush()) {
            refusal = Failure(FileRefusal::Why::CannotWrite, path, errno);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) refusal = Failure(FileRefusal::Why::CannotWrite, path, ec.value());
    return !ec;
}

#endif

} // namespace quillmox
