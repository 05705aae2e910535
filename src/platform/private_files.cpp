// The ownership rule of the program folder and the safe way of writing its files.
#include "platform/private_files.h"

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

#if !defined(_WIN32)
namespace {

// One path's own state: "" when its owner and mode are acceptable.
std::string OwnReason(const std::string& path, const struct stat& st, bool isAncestor) {
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return path + " belongs to another user (uid " + std::to_string(st.st_uid) +
               "); use a folder of your own (chown, or QUILLMOX_HOME)";
    const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersMayWrite && !(isAncestor && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)))
        return path + " is writable by group or others; fix it with: chmod go-w " + path;
    return std::string();
}

} // namespace

std::string UntrustedReason(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string(); // missing: nothing to trust yet
    if (std::string reason = OwnReason(path, st, false); !reason.empty()) return reason;
    // The folders above it: whoever may rename entries there may swap the file.
    std::error_code ec;
    fs::path at = fs::absolute(fs::path(path), ec).lexically_normal().parent_path();
    for (; !at.empty(); at = at.parent_path()) {
        if (::stat(at.c_str(), &st) == 0)
            if (std::string reason = OwnReason(at.string(), st, true); !reason.empty()) return reason;
        if (at == at.root_path()) break;
    }
    return std::string();
}

bool MakePrivateFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const fs::path parent = fs::path(folder).parent_path();
        if (!parent.empty() && parent != fs::path(folder)) {
            std::error_code ec;
            if (!fs::exists(parent, ec) && !MakePrivateFolder(parent.string(), error)) return false;
        }
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    error = UntrustedReason(folder);
    return error.empty();
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    mode_t mode = 0600;
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0755;
    std::string temporary = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // O_EXCL: never an existing file, never a link
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(ok ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
}

#else

std::string UntrustedReason(const std::string&) {
    return std::string(); // the profile folder's access rules guard it
}

bool MakePrivateFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) error = "cannot make " + folder + ": " + ec.message();
    return !ec;
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) error = "cannot write " + path + ": " + ec.message();
    return !ec;
}

#endif

} // namespace quillmox
