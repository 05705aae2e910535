// The program folder's ownership rule and its safe writes: which files are refused and why, the
// refusal's text in both languages, and writes that replace a link instead of following it.
#include "base/codepage.h"
#include "platform/private_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmox::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder from mkdtemp, removed afterwards. Setting the folder to 0700 means
// the folder itself cannot be blamed unless a test changes its mode.
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/qmx-private-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        ::chmod(folder_.c_str(), 0700);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Writes the text and then sets the mode explicitly, so the file ends up with exactly the mode
    // asked for.
    std::string make(const std::string& name, mode_t mode, const std::string& text = "x") {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_;
};

// Each row gives the file's mode, the folder's mode, the reason expected and whether the refusal
// names the folder. A group or other write bit on the file (0664, 0646) blames the file, while the
// same bits on the folder (0770, 0777) blame the folder. A sticky folder with 01777 is accepted.
TEST_F(PrivateFiles, OwnerAndModeDecide) {
    struct Row {
        mode_t file;
        mode_t folder;
        FileRefusal::Why why;
        bool folderAtFault;
    };
    const Row rows[] = {
        {0600, 0700, FileRefusal::Why::None, false},
        {0644, 0755, FileRefusal::Why::None, false},
        {0664, 0700, FileRefusal::Why::OthersMayWrite, false},
        {0646, 0700, FileRefusal::Why::OthersMayWrite, false},
        {0600, 0770, FileRefusal::Why::OthersMayWrite, true},
        {0600, 0777, FileRefusal::Why::OthersMayWrite, true},
        {0600, 01777, FileRefusal::Why::None, false}, // a sticky folder such as /tmp above the file
    };
    for (const Row& row : rows) {
        // The same file is rewritten on each row and its mode reset, so one row's mode does not
        // carry into the next.
        const std::string file = make("Proc.prg", row.file);
        ::chmod(folder_.c_str(), row.folder);
        const FileRefusal refusal = UntrustedReason(file);
        EXPECT_EQ(refusal.why, row.why) << std::oct << row.file << " in " << row.folder;
        if (refusal) {
            EXPECT_EQ(refusal.path, row.folderAtFault ? folder_ : file);
        }
    }
    ::chmod(folder_.c_str(), 0700);
    // A missing file gives a refusal that tests false.
    EXPECT_FALSE(UntrustedReason(folder_ + "/missing")); // nothing there to trust yet
}

// chown to another user works only as root, so the test is skipped otherwise. The refusal keeps
// the owner's uid and writes it into the text.
TEST_F(PrivateFiles, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    const std::string file = make("Config.si", 0600);
    ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
    const FileRefusal refusal = UntrustedReason(file);
    EXPECT_EQ(refusal.why, FileRefusal::Why::OtherOwner);
    EXPECT_EQ(refusal.owner, 4242u);
    EXPECT_NE(RefusalText(refusal, "eng").find("(uid 4242)"), std::string::npos);
}

// The text names the path and the fix in the language asked for, and nothing of the other.
TEST_F(PrivateFiles, RefusalTextFollowsTheLanguage) {
    // Mode 0666 makes the file writable by others. Both texts must hold the chmod command for this
    // path.
    const std::string file = make("Proc.prg", 0666);
    const FileRefusal refusal = UntrustedReason(file);
    const std::string english = RefusalText(refusal, "eng");
    const std::string russian = RefusalText(refusal, "rus");
    for (const std::string& text : {english, russian})
        EXPECT_NE(text.find("chmod go-w " + file), std::string::npos) << text;
    EXPECT_NE(english.find("writable by group or others"), std::string::npos) << english;
    EXPECT_NE(russian.find("открыт для записи"), std::string::npos) << russian;
    EXPECT_TRUE(IsValidUtf8(russian));
    // A write failure with ENOSPC: the Russian text must begin with the write-failed phrase, the
    // path and a colon.
    FileRefusal failure;
    failure.why = FileRefusal::Why::CannotWrite;
    failure.path = file;
    failure.error = ENOSPC;
    EXPECT_EQ(RefusalText(failure, "rus").rfind("Не удалось записать " + file + ": ", 0), 0u);
}

// History is a symlink to the secret file. The write must swap the link for a regular file and
// leave the target untouched.
TEST_F(PrivateFiles, WritesReplaceALinkAndKeepTheMode) {
    const std::string secret = make("secret", 0600, "private");
    const std::string history = folder_ + "/cli_history";
    ASSERT_EQ(::symlink(secret.c_str(), history.c_str()), 0);
    FileRefusal refusal;
    ASSERT_TRUE(WritePrivateFile(history, "1+1\n", refusal));
    EXPECT_EQ(read(secret), "private");
    EXPECT_FALSE(fs::is_symlink(history));
    EXPECT_EQ(read(history), "1+1\n");
    struct stat st {};
    ASSERT_EQ(::stat(history.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // a new file is private
    // An existing file that is replaced keeps its 0644 mode, while a newly created one gets 0600.
    const std::string shared = make("Quillmox.ini", 0644);
    ASSERT_TRUE(WritePrivateFile(shared, "[a]\n", refusal));
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // a replaced one keeps its mode
}

// Each folder created along the path, a and a/b, gets 0700.
TEST_F(PrivateFiles, MadeFoldersArePrivate) {
    const std::string made = folder_ + "/a/b";
    FileRefusal refusal;
    ASSERT_TRUE(MakePrivateFolder(made, refusal));
    struct stat st {};
    for (const std::string& path : {folder_ + "/a", made}) {
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
    }
    ::chmod(made.c_str(), 0775);
    EXPECT_FALSE(MakePrivateFolder(made, refusal));
    EXPECT_EQ(refusal.why, FileRefusal::Why::OthersMayWrite);
}

} // namespace
} // namespace quillmox::testing
