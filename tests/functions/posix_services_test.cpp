// The POSIX SystemServices on this machine: facts it reports and the console behaviour.
#include "platform/posix_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quillmox {
namespace {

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

TEST(PosixServices, WithoutADisplayLockKeysReadOffAndInsertIsAFlag) {
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    {
        PosixSystemServices services;
        EXPECT_FALSE(services.lockKeyState(LockKey::CapsLock));
        services.setLockKeyState(LockKey::CapsLock, true);
        EXPECT_FALSE(services.lockKeyState(LockKey::CapsLock));
        EXPECT_TRUE(services.lockKeyState(LockKey::Insert));
        services.setLockKeyState(LockKey::Insert, false);
        EXPECT_FALSE(services.lockKeyState(LockKey::Insert));
        EXPECT_FALSE(services.playWave("/dev/null"));
    }
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST(PosixServices, ShowMessageWritesUtf8ToStderr) {
    PosixSystemServices services;
    ::testing::internal::CaptureStderr();
    services.showMessage("\xC4\xE0 (\xCB\xEE\xE3\xE8\xF7\xE5\xF1\xEA\xE8\xE9)");
    services.beep();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Да (Логический)\n\a");
}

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
