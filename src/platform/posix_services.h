// SystemServices for POSIX systems: the console's view of the machine (message text to stderr,
// the terminal bell), lock keys through X11 when a display is there, files on descriptors.
#pragma once

#include "base/system_services.h"
#include "platform/x11_keys.h"

namespace quillmox {

class PosixSystemServices : public SystemServices {
public:
    PosixSystemServices();
    ~PosixSystemServices() override;

    // CapsLock and NumLock through X11 (off and unchangeable without a display); Insert is a flag
    // of this object, which a window program overrides with its editor's mode.
    bool lockKeyState(LockKey key) override;
    void setLockKeyState(LockKey key, bool on) override;
    // The terminal bell on stderr.
    void beep() override;
    // A console cannot play sounds: always false.
    bool playWave(const std::string& path) override;
    // Writes the text, converted to UTF-8, and a line feed to stderr.
    void showMessage(const std::string& text) override;
    // The kernel's name and version, e.g. "Linux 6.1.0".
    std::string systemName() override;
    std::uint64_t totalPhysicalMemory() override;
    // Drive 0 is the file system of the current folder; no other drive exists here (-1).
    std::int64_t diskFree(int drive) override;
    LocalDateTime now() override;
    std::uint64_t highResolutionCounter() override;

    bool fileExists(const std::string& name) override;
    int createFile(const std::string& name) override;
    int openFile(const std::string& name, FileAccess access, FileSharing sharing) override;
    std::size_t writeFile(int handle, const char* data, std::size_t size) override;
    std::int64_t seekFile(int handle, std::int64_t offset) override;
    bool closeFile(int handle) override;

private:
    bool insertMode_ = true;
    X11LockKeys keys_;
};

} // namespace quillmox
