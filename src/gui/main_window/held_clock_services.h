// The system services of the live runs: everything as the window's own, except that the clock and
// the random numbers hold still between two Enters, so a line with RAND(), TIME() or SECONDS()
// shows the same value at every keystroke and changes only when Enter runs the text.
#pragma once

#include "base/system_services.h"

#include <cstdint>

namespace quillmox {

class HeldClockServices final : public SystemServices {
public:
    explicit HeldClockServices(SystemServices& services) : services_(services) {}

    // Takes the time and the random seed anew (after Enter); until then every run sees them.
    void hold() {
        time_ = services_.now();
        seed_ = services_.highResolutionCounter();
    }
    // Starts a run: the random numbers start again from the held seed.
    void rewind() { next_ = seed_; }

    LocalDateTime now() override { return time_; }
    std::uint64_t highResolutionCounter() override { return next_++; }

    bool lockKeyState(LockKey key) override { return services_.lockKeyState(key); }
    void setLockKeyState(LockKey key, bool on) override { services_.setLockKeyState(key, on); }
    void beep() override { services_.beep(); }
    bool playWave(const std::string& path) override { return services_.playWave(path); }
    void showMessage(const std::string& text) override { services_.showMessage(text); }
    std::string systemName() override { return services_.systemName(); }
    std::uint64_t totalPhysicalMemory() override { return services_.totalPhysicalMemory(); }
    std::int64_t diskFree(int drive) override { return services_.diskFree(drive); }
    std::string ansiToOem(std::string_view cp1251) override { return services_.ansiToOem(cp1251); }
    std::string oemToAnsi(std::string_view cp866) override { return services_.oemToAnsi(cp866); }
    bool fileExists(const std::string& name) override { return services_.fileExists(name); }
    int createFile(const std::string& name) override { return services_.createFile(name); }
    int openFile(const std::string& name, FileAccess access, FileSharing sharing) override {
        return services_.openFile(name, access, sharing);
    }
    std::size_t writeFile(int handle, const char* data, std::size_t size) override {
        return services_.writeFile(handle, data, size);
    }
    std::int64_t seekFile(int handle, std::int64_t offset) override {
        return services_.seekFile(handle, offset);
    }
    bool closeFile(int handle) override { return services_.closeFile(handle); }

private:
    SystemServices& services_;
    LocalDateTime time_;
    std::uint64_t seed_ = 0;
    std::uint64_t next_ = 0;
};

} // namespace quillmox
