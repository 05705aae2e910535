// SystemServices for Windows: lock keys through the keyboard state, the message beep and wave
// files, the system's version, memory and disk space, and files on the system's handles.
#pragma once

#include "base/system_services.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmox {

class WindowsSystemServices : public SystemServices {
public:
    WindowsSystemServices();
    ~WindowsSystemServices() override;

    // CapsLock and NumLock from the keyboard's toggle state, switched by a simulated key press;
    // Insert is a flag of this object, which a window program overrides with its editor's mode.
    bool lockKeyState(LockKey key) override;
    void setLockKeyState(LockKey key, bool on) override;
    // MessageBeep's default sound.
    void beep() override;
    // PlaySound of a wave file, without waiting; false when it cannot be started.
    bool playWave(const std::string& path) override;
    // Writes the text, converted to UTF-8, and a line feed to stderr (the console's message box).
    void showMessage(const std::string& text) override;
    // "Windows " and the version the kernel reports, e.g. "Windows 10.0.19045".
    std::string systemName() override;
    std::uint64_t totalPhysicalMemory() override;
    // Drive 0 is the current one, 1 is A:, 2 is B: and so on; -1 when the drive cannot be asked.
    std::int64_t diskFree(int drive) override;
    LocalDateTime now() override;
    std::uint64_t highResolutionCounter() override;

    bool fileExists(const std::string& name) override;
    int createFile(const std::string& name) override;
    int openFile(const std::string& name, FileAccess access, FileSharing sharing) override;
    std::size_t writeFile(int handle, const char* data, std::size_t size) override;
    std::int64_t seekFile(int handle, std::int64_t offset) override;
    bool closeFile(int handle) override;

    // ANSITOOEM and OEMTOANSI go through the system's conversion when both code pages are
    // installed, else through the program's own tables.
    std::string ansiToOem(std::string_view cp1251) override;
    std::string oemToAnsi(std::string_view cp866) override;

    // cp1251 text in the OEM code page 866 and back, converted by the system; each character the
    // other code page lacks becomes "?". Empty input gives empty output. Nothing when
    // the system lacks one of the code pages.
    static std::optional<std::string> AnsiToOemThroughSystem(std::string_view cp1251);
    static std::optional<std::string> OemToAnsiThroughSystem(std::string_view cp866);

private:
    bool insertMode_ = true;
};

} // namespace quillmox
