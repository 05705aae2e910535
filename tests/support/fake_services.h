// A SystemServices for tests: a fixed clock, lock keys held in memory, captured messages.
#pragma once

#include "platform/native_services.h"

#include <string>
#include <vector>

namespace quillmox::testing {

// Files go to the real file system (tests use temporary folders); everything else is faked.
class TestServices : public NativeSystemServices {
public:
    bool lockKeyState(LockKey key) override { return keys[static_cast<int>(key)]; }
    void setLockKeyState(LockKey key, bool on) override { keys[static_cast<int>(key)] = on; }
    void beep() override { ++beeps; }
    bool playWave(const std::string&) override { return false; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::string systemName() override { return "Linux 6.1.0"; }
    std::uint64_t totalPhysicalMemory() override { return 8ull << 30; }
    std::int64_t diskFree(int) override { return 1 << 20; }
    LocalDateTime now() override { return clock; }
    std::uint64_t highResolutionCounter() override { return ++counter; }

    bool keys[3] = {false, false, true};
    int beeps = 0;
    std::vector<std::string> messages;
    LocalDateTime clock{2024, 6, 15, 10, 30, 0, 0};
    std::uint64_t counter = 0;
};

} // namespace quillmox::testing
