// What the built-in functions ask of the machine: keyboard lock states, sound, message box,
// system name, memory, disk space, clock and files. The GUI, the CLI and the tests each supply one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace quillmox {

enum class LockKey : std::uint8_t { CapsLock, NumLock, Insert };

struct LocalDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// What an opened file may be used for by this program.
enum class FileAccess : std::uint8_t { Read, Write, ReadWrite };

// What other openers of the same file are allowed while this program holds it open.
enum class FileSharing : std::uint8_t { Exclusive, OthersRead, OthersWrite, OthersReadWrite };

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Toggle state of a lock key (for Insert: the editor's insert mode).
    virtual bool lockKeyState(LockKey key) = 0;
    // Switches a lock key on or off; does nothing where the system offers no such key.
    virtual void setLockKeyState(LockKey key, bool on) = 0;
    // The system's default beep.
    virtual void beep() = 0;
    // Starts playing a wave file without waiting; false when it cannot.
    virtual bool playWave(const std::string& path) = 0;
    // Shows a message with an OK button and waits until it is closed; text is cp1251.
    virtual void showMessage(const std::string& text) = 0;
    // Name and release of the operating system, e.g. "Linux 6.1.0"; empty when unknown.
    virtual std::string systemName() = 0;
    // Total physical memory in bytes; 0 when unknown.
    virtual std::uint64_t totalPhysicalMemory() = 0;
    // Bytes free for this program on a drive (0 = the current one); -1 when it cannot be asked.
    virtual std::int64_t diskFree(int drive) = 0;
    // Local date and time to the millisecond.
    virtual LocalDateTime now() = 0;
    // A high-resolution tick count, for seeding random numbers.
    virtual std::uint64_t highResolutionCounter() = 0;
    // cp1251 text in the OEM code page 866 and back (ANSITOOEM, OEMTOANSI). The program's own
    // tables serve by default; a system with a conversion of its own supplies it instead.
    virtual std::string ansiToOem(std::string_view cp1251) { return AnsiToOem(cp1251); }
    virtual std::string oemToAnsi(std::string_view cp866) { return OemToAnsi(cp866); }

    // Files of user programs. Names are cp1251 texts, relative names against the current folder.
    // Handles are the system's own; -1 stands for no file.

    // True when a regular file (not a folder) of that name exists.
    virtual bool fileExists(const std::string& name) = 0;
    // Creates the file empty (an existing one is emptied) and opens it for reading and writing
    // without sharing; the handle, or -1 when the system refuses.
    virtual int createFile(const std::string& name) = 0;
    // Opens an existing regular file, never creating one; the handle, or -1 when the system
    // refuses or cannot give the sharing asked for.
    virtual int openFile(const std::string& name, FileAccess access, FileSharing sharing) = 0;
    // Writes the bytes at the handle's file position; the number of bytes written (fewer than
    // size when the system refused part or all of them).
    virtual std::size_t writeFile(int handle, const char* data, std::size_t size) = 0;
    // Moves the file position to offset bytes from the start; the new position, or -1.
    virtual std::int64_t seekFile(int handle, std::int64_t offset) = 0;
    // Closes the handle; false when the system reports a failure (the handle is gone either way).
    virtual bool closeFile(int handle) = 0;
};

} // namespace quillmox
