// The Windows SystemServices (built and run only in a Windows build, e.g. under wine64): files
// with their sharing modes, the machine queries, and the code-page conversion of the system.
#if defined(_WIN32)
#include "platform/windows_services.h"

#include "base/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace quillmox::testing {
namespace {

// Each test gets its own folder and its own WindowsSystemServices; SetUp makes the folder and
// TearDown removes it with everything left inside.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so no two tests of one
        // run share a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qmx_win_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, so a file that cannot be
        // removed does not make TearDown throw.
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Name(const char* file) const { return (folder_ / file).string(); }
    std::string Content(const char* file) const {
        // Binary mode keeps the bytes exactly as they are on disk, so the comparisons see no
        // newline translation.
        std::ifstream in(folder_ / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    WindowsSystemServices services;
    std::filesystem::path folder_;
};

TEST_F(WindowsFiles, CreateWriteSeekOverwriteClose) {
    const int h = services.createFile(Name("a.txt"));
    ASSERT_GE(h, 0);
    EXPECT_EQ(services.writeFile(h, "hello world", 11), 11u);
    // Position 6 is the 'w' of "hello world", so the five-byte write replaces "world" and the file
    // stays 11 bytes long.
    EXPECT_EQ(services.seekFile(h, 6), 6);
    EXPECT_EQ(services.writeFile(h, "WORLD", 5), 5u);
    EXPECT_EQ(services.seekFile(h, -1), -1);
    EXPECT_TRUE(services.closeFile(h));
    // The file is read only after closeFile, so the check sees what the handle left on disk.
    EXPECT_EQ(Content("a.txt"), "hello WORLD");
    EXPECT_TRUE(services.fileExists(Name("a.txt")));

    // Creating again empties the file.
    const int again = services.createFile(Name("a.txt"));
    ASSERT_GE(again, 0);
    EXPECT_TRUE(services.closeFile(again));
    EXPECT_EQ(Content("a.txt"), "");
}

TEST_F(WindowsFiles, OpenNeverCreatesAndRefusesFolders) {
    // openFile is expected to return -1 for a missing file, and the next check shows it did not
    // create one either.
    EXPECT_EQ(services.openFile(Name("missing.txt"), FileAccess::Read, FileSharing::OthersReadWrite), -1);
    EXPECT_FALSE(services.fileExists(Name("missing.txt")));
    // A folder does not count as a file: fileExists answers false for it and openFile refuses it
    // with -1.
    EXPECT_FALSE(services.fileExists(folder_.string()));
    EXPECT_EQ(services.openFile(folder_.string(), FileAccess::Read, FileSharing::OthersReadWrite), -1);
    EXPECT_FALSE(services.fileExists(""));
}

TEST_F(WindowsFiles, SharingModesDecideWhetherASecondOpenSucceeds) {
    struct Case {
        FileSharing first;
        FileAccess second;
        bool allowed;
    };
    // The first open always asks for ReadWrite access with the listed sharing, and the second asks
    // for the listed access while sharing everything itself, so only the first handle's sharing
    // decides the outcome.
    const Case cases[] = {
        {FileSharing::Exclusive, FileAccess::Read, false},
        {FileSharing::OthersRead, FileAccess::Read, true},
        {FileSharing::OthersRead, FileAccess::Write, false},
        {FileSharing::OthersWrite, FileAccess::Write, true},
        {FileSharing::OthersReadWrite, FileAccess::ReadWrite, true},
    };
    std::ofstream(folder_ / "shared.txt") << "x";
    for (const Case& c : cases) {
        // Packs both enumerators into one number for the failure trace; for example, values 2 and
        // 1 show as 21.
        SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
        const int first = services.openFile(Name("shared.txt"), FileAccess::ReadWrite, c.first);
        ASSERT_GE(first, 0);
        const int second = services.openFile(Name("shared.txt"), c.second, FileSharing::OthersReadWrite);
        EXPECT_EQ(second >= 0, c.allowed);
        // Both handles are closed before the next case, because a handle left open with
        // restrictive sharing would make the next case's first open fail.
        if (second >= 0) services.closeFile(second);
        services.closeFile(first);
    }
}

TEST_F(WindowsFiles, Cp1251NamesReachTheFileSystem) {
    // Name("") is the folder with a trailing separator, and the file part is appended as CP1251
    // bytes, so the name only appears on disk as "файл.txt" if createFile converts from that code
    // page.
    const std::string name = Name("") + Utf8ToCp1251("файл.txt");
    const int h = services.createFile(name);
    ASSERT_GE(h, 0);
    services.closeFile(h);
    EXPECT_TRUE(std::filesystem::exists(folder_ / std::filesystem::u8path("файл.txt")));
}

TEST(WindowsServices, MachineQueries) {
    WindowsSystemServices services;
    // rfind from position 0 can only match at the start, so this checks that the name begins with
    // "Windows ".
    EXPECT_EQ(services.systemName().rfind("Windows ", 0), 0u) << services.systemName();
    EXPECT_GT(services.totalPhysicalMemory(), 0u);
    EXPECT_GE(services.diskFree(0), 0);
    EXPECT_EQ(services.diskFree(27), -1);
    const LocalDateTime now = services.now();
    EXPECT_GE(now.year, 2020);
    EXPECT_NE(services.highResolutionCounter(), 0u);
    EXPECT_FALSE(services.playWave("no such file.wav"));
    // The order matters: the state is read, then switched off, then read again to see that the
    // change took effect.
    EXPECT_TRUE(services.lockKeyState(LockKey::Insert));
    services.setLockKeyState(LockKey::Insert, false);
    EXPECT_FALSE(services.lockKeyState(LockKey::Insert));
}

// The core's own ANSI-to-OEM table agrees with the system's conversion for ASCII and for every
// Cyrillic letter.
TEST(WindowsServices, SystemCodePageConversionMatchesTheCoreTables) {
    // Builds 161 bytes: the 95 printable ASCII characters, the 64 bytes from 0xC0 to 0xFF, and the
    // two bytes added below.
    std::string ansi;
    for (int c = 0x20; c < 0x7F; ++c)
        ansi.push_back(static_cast<char>(c));
    for (int c = 0xC0; c <= 0xFF; ++c)
        ansi.push_back(static_cast<char>(c));
    ansi += "\xA8\xB8"; // Ё ё
    const std::optional<std::string> system = WindowsSystemServices::AnsiToOemThroughSystem(ansi);
    ASSERT_TRUE(system.has_value()) << "code pages 1251 and 866 are installed";
    // The system conversion and the core's own table must give the same bytes.
    EXPECT_EQ(*system, AnsiToOem(ansi));
    // Converting back restores every byte, so the two code pages map this set one to one.
    EXPECT_EQ(WindowsSystemServices::OemToAnsiThroughSystem(*system), ansi);
    // The comparison with "" only holds for a filled optional, so empty input must give an empty
    // string, not nullopt.
    EXPECT_EQ(WindowsSystemServices::AnsiToOemThroughSystem(""), "");

    // ANSITOOEM and OEMTOANSI reach the system's conversion through the services.
    WindowsSystemServices services;
    // The instance methods give the same bytes as the static system conversions for this input.
    EXPECT_EQ(services.ansiToOem(ansi), *system);
    EXPECT_EQ(services.oemToAnsi(*system), ansi);
}

} // namespace
} // namespace quillmox::testing
#endif
