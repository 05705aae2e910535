// SystemServices on POSIX: uname, sysinfo, statvfs, the clock, and files on descriptors with
// advisory flock locks for the sharing modes.
#include "platform/posix_services.h"

#include "base/codepage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

namespace quillmox {
namespace {

// File names arrive as cp1251 texts; the file system's names are UTF-8.
std::string SystemPath(const std::string& name) {
    return Cp1251ToUtf8(name);
}

// True for the kernel's own file systems (proc, sys, debug, trace, cgroup...), whose "regular"
// files are windows into processes and devices rather than stored data.
bool OnKernelFileSystem(int fd) {
#if defined(__linux__)
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9fa0UL:     // proc
    case 0x62656572UL: // sysfs
    case 0x64626720UL: // debugfs
    case 0x74726163UL: // tracefs
    case 0x27e0ebUL:   // cgroup
    case 0x63677270UL: // cgroup2
    case 0x73636673UL: // securityfs
    case 0x6e736673UL: // nsfs
    case 0xcafe4a11UL: // bpf
    case 0xde5e81e4UL: // efivarfs
        return true;
    default:
        return false;
    }
#else
    (void)fd;
    return false;
#endif
}

// Opens without blocking (a FIFO must not hang the run) and without following a link, then
// refuses anything but a regular file of an ordinary file system.
int OpenRegular(const std::string& name, int flags) {
    const std::string path = SystemPath(name);
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) return -1; // not even opened
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || OnKernelFileSystem(fd)) {
        ::close(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Takes the lock without waiting; closes the descriptor and gives -1 when another holder refuses.
int Lock(int fd, int operation) {
    if (fd < 0) return -1;
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PosixSystemServices::PosixSystemServices() = default;
PosixSystemServices::~PosixSystemServices() = default;

bool PosixSystemServices::lockKeyState(LockKey key) {
    return key == LockKey::Insert ? insertMode_ : keys_.state(key);
}

void PosixSystemServices::setLockKeyState(LockKey key, bool on) {
    if (key == LockKey::Insert)
        insertMode_ = on;
    else
        keys_.set(key, on);
}

void PosixSystemServices::beep() {
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

bool PosixSystemServices::playWave(const std::string&) {
    return false;
}

void PosixSystemServices::showMessage(const std::string& text) {
    std::string utf8 = Cp1251ToUtf8(text);
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fflush(stderr);
}

std::string PosixSystemServices::systemName() {
    struct utsname u {};
    if (::uname(&u) != 0) return std::string();
    std::string release = u.release;
    // "6.1.0-18-amd64" -> "6.1.0": the version numbers without the distribution's suffix.
    std::size_t end = 0;
    while (end < release.size() && ((release[end] >= '0' && release[end] <= '9') || release[end] == '.'))
        ++end;
    while (end > 0 && release[end - 1] == '.')
        --end;
    if (end > 0) release.resize(end);
    return std::string(u.sysname) + " " + release;
}

std::uint64_t PosixSystemServices::totalPhysicalMemory() {
#if defined(__linux__)
    struct sysinfo si {};
    if (::sysinfo(&si) == 0) return static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
#endif
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
    return 0;
}

std::int64_t PosixSystemServices::diskFree(int drive) {
    if (drive != 0) return -1;
    struct statvfs st {};
    if (::statvfs(".", &st) != 0) return -1;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

LocalDateTime PosixSystemServices::now() {
    using namespace std::chrono;
    auto tp = system_clock::now();
    std::time_t t = system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    r.millisecond = static_cast<int>(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
    return r;
}

std::uint64_t PosixSystemServices::highResolutionCounter() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool PosixSystemServices::fileExists(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::stat(SystemPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sharing modes: the system offers advisory whole-file locks (flock), which other programs see
// only when they ask for them too. "No sharing" takes an exclusive lock, so it is refused while
// anyone holds a lock on the file and keeps every other locking opener out. The three sharing
// modes take a shared lock: they coexist with each other and are refused while someone holds the
// file exclusively. Whether the other sharers read or write is not something flock can tell
// apart, so those three modes differ only in what this program itself may do (its access).
int PosixSystemServices::createFile(const std::string& name) {
    // An existing regular file is emptied in place, so it keeps its mode, owner and links; a
    // symbolic link, a folder, a device, a pipe or a socket is refused (OpenRegular), and so is a
    // file another opener holds locked. A missing file is made new, never through a link.
    const int fd = Lock(OpenRegular(name, O_RDWR | O_CREAT), LOCK_EX);
    if (fd < 0) return -1;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PosixSystemServices::openFile(const std::string& name, FileAccess access, FileSharing sharing) {
    int flags = access == FileAccess::Read ? O_RDONLY : (access == FileAccess::Write ? O_WRONLY : O_RDWR);
    return Lock(OpenRegular(name, flags), sharing == FileSharing::Exclusive ? LOCK_EX : LOCK_SH);
}

std::size_t PosixSystemServices::writeFile(int handle, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(handle, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t PosixSystemServices::seekFile(int handle, std::int64_t offset) {
    if (offset < 0) return -1;
    off_t r = ::lseek(handle, static_cast<off_t>(offset), SEEK_SET);
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

bool PosixSystemServices::closeFile(int handle) {
    return ::close(handle) == 0;
}

} // namespace quillmox
