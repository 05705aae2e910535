// The POSIX SystemServices on this machine: facts it reports and the console behaviour.
#include "platform/posix_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so Xvfb inherits this process's environment.
extern char** environ;

namespace quillmox {
namespace {

// The system name is "Linux ", then a version beginning with a digit, and it holds no '-'. Memory
// must exceed 64 MiB. diskFree(0) is at least 0, while diskFree(3) reports -1.
TEST(PosixServices, MachineFacts) {
    PosixSystemServices services;
    std::string name = services.systemName();
    EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
    EXPECT_TRUE(name.size() > 6 && name[6] >= '0' && name[6] <= '9') << name;
    EXPECT_EQ(name.find('-'), std::string::npos) << name;
    EXPECT_GT(services.totalPhysicalMemory(), 64ull << 20);
    EXPECT_GE(services.diskFree(0), 0);
    EXPECT_EQ(services.diskFree(3), -1);
    LocalDateTime now = services.now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond < 1000);
    EXPECT_NE(services.highResolutionCounter(), services.highResolutionCounter() + 1);
}

// Sets DISPLAY for the life of the object and puts the old value back.
class DisplayVariable {
public:
    // The old value is copied into a string before setenv, since setenv may overwrite the storage
    // getenv pointed to. A null value removes the variable.
    explicit DisplayVariable(const char* value) {
        const char* old = std::getenv("DISPLAY");
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            ::setenv("DISPLAY", value, 1);
        else
            ::unsetenv("DISPLAY");
    }
    // Restores the variable if it existed and removes it otherwise.
    ~DisplayVariable() {
        if (had_)
            ::setenv("DISPLAY", old_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

private:
    bool had_ = false;
    std::string old_;
};

// A private virtual X server for one test; skipped where Xvfb is not installed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        // Display numbers 70 to 269, chosen by pid, so test processes with different pids tend to
        // use different displays.
        number_ = 70 + static_cast<int>(::getpid() % 200);
        std::string display = ":" + std::to_string(number_);
        const char* argv[] = {"Xvfb", display.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Xvfb's output and errors go to /dev/null so they stay out of the test log.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // If spawning fails, pid_ stays -1, so the destructor sends no signal.
        if (rc != 0) {
            pid_ = -1;
            return;
        }
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        // Polls up to 100 times, 50 ms apart (about 5 s), for the server's socket. ready_ is true
        // only if the socket appeared.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = std::filesystem::exists(socket);
    }
    ~VirtualDisplay() {
        // Terminates the server and waits for it, so no zombie is left behind.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string name() const { return ":" + std::to_string(number_); }

private:
    pid_t pid_ = -1;
    int number_ = 0;
    bool ready_ = false;
};

// With DISPLAY unset, lock keys read false and setting Caps Lock changes nothing. Insert is a flag
// that starts true and follows setLockKeyState. playWave fails.
TEST(PosixServices, WithoutADisplayLockKeysReadOffAndInsertIsAFlag) {
    DisplayVariable display(nullptr);
    PosixSystemServices services;
    EXPECT_FALSE(services.lockKeyState(LockKey::CapsLock));
    services.setLockKeyState(LockKey::CapsLock, true);
    EXPECT_FALSE(services.lockKeyState(LockKey::CapsLock));
    EXPECT_TRUE(services.lockKeyState(LockKey::Insert));
    services.setLockKeyState(LockKey::Insert, false);
    EXPECT_FALSE(services.lockKeyState(LockKey::Insert));
    EXPECT_FALSE(services.playWave("/dev/null"));
}

TEST(PosixServices, LockKeysFollowTheX11Keyboard) {
    VirtualDisplay server;
    // DISPLAY is set only after the server is up, and a second services object must see the same
    // key states.
    if (!server.ready()) GTEST_SKIP() << "no Xvfb to run an X server";
    DisplayVariable display(server.name().c_str());
    PosixSystemServices services;
    EXPECT_FALSE(services.lockKeyState(LockKey::CapsLock));
    services.setLockKeyState(LockKey::CapsLock, true);
    services.setLockKeyState(LockKey::NumLock, true);
    EXPECT_TRUE(services.lockKeyState(LockKey::CapsLock));
    EXPECT_TRUE(services.lockKeyState(LockKey::NumLock));
    PosixSystemServices other; // another connection sees the same keyboard
    EXPECT_TRUE(other.lockKeyState(LockKey::CapsLock));
    services.setLockKeyState(LockKey::CapsLock, false);
    EXPECT_FALSE(other.lockKeyState(LockKey::CapsLock));
    EXPECT_TRUE(other.lockKeyState(LockKey::NumLock));
}

TEST(PosixServices, ShowMessageWritesUtf8ToStderr) {
    PosixSystemServices services;
    ::testing::internal::CaptureStderr();
    services.showMessage("\xC4\xE0 (\xCB\xEE\xE3\xE8\xF7\xE5\xF1\xEA\xE8\xE9)");
    services.beep();
    // The byte string given is expected to arrive as the UTF-8 text shown, followed by a newline,
    // and beep adds the BEL character.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Да (Логический)\n\a");
}

// A directory or a device is not a regular file: fileExists is false, and opening or creating one
// returns -1.
TEST(PosixServices, FilesAreRegularFilesOnly) {
    PosixSystemServices services;
    EXPECT_FALSE(services.fileExists("/tmp"));
    EXPECT_FALSE(services.fileExists("/dev/null"));
    EXPECT_EQ(services.openFile("/dev/null", FileAccess::Read, FileSharing::OthersReadWrite), -1);
    EXPECT_EQ(services.createFile("/dev/null"), -1);
    EXPECT_EQ(services.openFile("/tmp", FileAccess::Read, FileSharing::OthersReadWrite), -1);
}

} // namespace
} // namespace quillmox
