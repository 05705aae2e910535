// SystemServices for every core test suite: a fixed clock and counter, lock keys held in memory,
// captured messages and sounds, fixed machine facts; files are real (on the POSIX implementation),
// so tests use them in a temporary folder.
#pragma once

#include "platform/native_services.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillmox::testing {

class FakeSystemServices : public NativeSystemServices {
public:
    LocalDateTime clock{2024, 1, 5, 13, 45, 30, 250};
    std::uint64_t counter = 123456789;
    std::map<LockKey, bool> keys{
        {LockKey::CapsLock, false}, {LockKey::NumLock, true}, {LockKey::Insert, true}};
    std::vector<std::pair<LockKey, bool>> keyChanges;
    std::vector<std::string> messages; // cp1251, as shown
    std::vector<std::string> played;
    bool canPlay = true;
    int beeps = 0;
    std::string system = "Linux 6.1.0";
    std::uint64_t memory = 8ull << 30;
    std::int64_t freeBytes = 123456789012;

    bool lockKeyState(LockKey key) override { return keys[key]; }
    void setLockKeyState(LockKey key, bool on) override {
        keyChanges.emplace_back(key, on);
        keys[key] = on;
    }
    void beep() override { ++beeps; }
    bool playWave(const std::string& path) override {
        if (canPlay) played.push_back(path);
        return canPlay;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::string systemName() override { return system; }
    std::uint64_t totalPhysicalMemory() override { return memory; }
    std::int64_t diskFree(int drive) override { return drive == 0 ? freeBytes : -1; }
    LocalDateTime now() override { return clock; }
    std::uint64_t highResolutionCounter() override { return counter; }
};

} // namespace quillmox::testing
