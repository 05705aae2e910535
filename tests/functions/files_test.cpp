// File functions on a temporary folder: handles of this session only, sharing, lengths written.
#include "function_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmox::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder, created in SetUp and removed with all its contents in
// TearDown.
class FilesTest : public FunctionTest {
protected:
    fs::path folder;

    void SetUp() override {
        char pattern[] = "/tmp/quillmox-files-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so pattern holds the created path afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The path bytes go into the text as they are. The folder names here are plain ASCII, so no
    // cp1251 conversion is needed.
    Value Name(const std::string& leaf) { return Value::Text((folder / leaf).string()); }
    std::string Contents(const std::string& leaf) {
        std::ifstream in(folder / leaf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& leaf, const std::string& text) {
        std::ofstream(folder / leaf, std::ios::binary) << text;
    }
    std::int32_t Handle(const Value& v) {
        // A wrong kind only records a failure, so callers still guard with ASSERT_GE on the
        // returned number.
        EXPECT_EQ(v.kind(), ValueKind::Int32);
        return static_cast<std::int32_t>(v.wholeRaw());
    }
};

TEST_F(FilesTest, FileTellsRegularFilesFromFolders) {
    Write("a.txt", "x");
    fs::create_directory(folder / "sub");
    // Only a regular file counts. A folder, a missing name and the empty name all give false.
    CheckAll({
        {"FILE", {Name("a.txt")}, L(true)},
        {"FILE", {Name("sub")}, L(false)},
        {"FILE", {Name("missing.txt")}, L(false)},
        {"FILE", {T("")}, L(false)},
    });
}

TEST_F(FilesTest, CreateWriteSeekAndClose) {
    std::int32_t h = Handle(Call("FCREATE", {Name("out.txt")}));
    ASSERT_GE(h, 0);
    EXPECT_EQ(session.OpenFiles.count(h), 1u);
    // FPUTS adds CR LF, so "abc" costs 5 bytes, and FWRITE of 42 writes its text "42". The seek to
    // 1 makes "Я" (one cp1251 byte, 0xDF) overwrite the 'b'. A seek to -1 fails with -1 and moves
    // nothing.
    EXPECT_TRUE(SameValue(Call("FPUTS", {I(h), T("abc")}), I(5)));
    EXPECT_TRUE(SameValue(Call("FWRITE", {I(h), T("abc")}), I(3)));
    EXPECT_TRUE(SameValue(Call("FWRITE", {I(h), I(42)}), I(2)));
    EXPECT_TRUE(SameValue(Call("FSEEK", {I(h), I(1)}), I(1)));
    EXPECT_TRUE(SameValue(Call("FWRITE", {I(h), T("Я")}), I(1)));
    EXPECT_TRUE(SameValue(Call("FSEEK", {I(h), I(-1)}), I(-1)));
    EXPECT_TRUE(SameValue(Call("FCLOSE", {I(h)}), L(true)));
    // FCLOSE removes the handle from session.OpenFiles, which is why every later call on it fails.
    EXPECT_EQ(session.OpenFiles.count(h), 0u);
    EXPECT_EQ(Contents("out.txt"), "a\xDF"
                                   "c\r\nabc42");
    // A closed handle is not this session's any more.
    CheckAll({
        {"FCLOSE", {I(h)}, L(false)},
        {"FWRITE", {I(h), T("x")}, I(-1)},
        {"FPUTS", {I(h), T("x")}, I(-1)},
        {"FSEEK", {I(h), I(0)}, I(-1)},
    });
}

TEST_F(FilesTest, CreateEmptiesAnExistingFile) {
    Write("old.txt", "old contents");
    std::int32_t h = Handle(Call("FCREATE", {Name("old.txt")}));
    // The old contents are gone after FCREATE even though nothing was written. A missing folder or
    // a folder as the name gives -1.
    ASSERT_GE(h, 0);
    Call("FCLOSE", {I(h)});
    EXPECT_EQ(Contents("old.txt"), "");
    CheckAll({
        {"FCREATE", {Name("no-such-folder/x.txt")}, I(-1)},
        {"FCREATE", {Value::Text(folder.string())}, I(-1)},
    });
}

TEST_F(FilesTest, CreateEmptiesAFileInPlaceKeepingItsModeAndLinks) {
    Write("private.txt", "secret");
    fs::permissions(folder / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_hard_link(folder / "private.txt", folder / "hard.txt");
    // FCREATE empties the existing file instead of replacing it. So mode 0600 stays, the link
    // count stays 2, and the hard link sees "new\r\n".
    std::int32_t h = Handle(Call("FCREATE", {Name("private.txt")}));
    ASSERT_GE(h, 0);
    Call("FPUTS", {I(h), T("new")});
    Call("FCLOSE", {I(h)});
    EXPECT_EQ(fs::status(folder / "private.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::hard_link_count(folder / "private.txt"), 2u);
    EXPECT_EQ(Contents("hard.txt"), "new\r\n");
}

// What is not a regular file of an ordinary file system is refused by FCREATE and by FOPEN in
// every mode, and left as it was.
TEST_F(FilesTest, LinksFoldersDevicesPipesAndKernelFilesAreRefused) {
    Write("target.txt", "keep me");
    fs::create_symlink(folder / "target.txt", folder / "link.txt");
    fs::create_symlink(folder / "nowhere.txt", folder / "dangling.txt");
    fs::create_directory(folder / "sub");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // Links are refused even when their target is a regular file. The dangling link's target must
    // not be created through it, and devices and kernel files are refused too. The checks after
    // the loop confirm nothing was opened or altered.
    const std::vector<std::string> refused = {
        (folder / "link.txt").string(),
        (folder / "dangling.txt").string(),
        (folder / "sub").string(),
        (folder / "fifo").string(),
        "/dev/null",
        "/dev/zero",
        "/proc/self/mem",
        "/proc/self/status",
        "/sys/kernel/mm/transparent_hugepage/enabled",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SameValue(Call("FCREATE", {Value::Text(name)}), I(-1)));
        for (int mode : {0, 1, 2})
            EXPECT_TRUE(SameValue(Call("FOPEN", {Value::Text(name), I(mode)}), I(-1)));
    }
    EXPECT_TRUE(session.OpenFiles.empty());
    EXPECT_EQ(Contents("target.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
}

TEST_F(FilesTest, RefusedFilesLookMissing) {
    Write("a.txt", "x");
    // With FilesRefused set, FILE answers false and the opening calls fail without touching the
    // disk: b.txt is not created and a.txt keeps its contents.
    session.FilesRefused = true;
    CheckAll({
        {"FILE", {Name("a.txt")}, L(false)},
        {"FOPEN", {Name("a.txt")}, I(-1)},
        {"FOPEN", {Name("a.txt"), I(0)}, I(-1)},
        {"FCREATE", {Name("b.txt")}, I(-1)},
    });
    EXPECT_FALSE(fs::exists(folder / "b.txt"));
    EXPECT_EQ(Contents("a.txt"), "x");
}

TEST_F(FilesTest, HandlesNotOpenedByThisSessionAreNeverUsed) {
    // A descriptor the process holds for its own reasons must not be written through.
    int foreign = ::open((folder / "foreign.txt").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(foreign, 0);
    // The descriptor is real but absent from session.OpenFiles, so every call refuses it.
    // Descriptors 1 and 2, held by the process, are refused the same way.
    CheckAll({
        {"FWRITE", {I(foreign), T("x")}, I(-1)},
        {"FSEEK", {I(foreign), I(0)}, I(-1)},
        {"FCLOSE", {I(foreign)}, L(false)},
        {"FWRITE", {I(1), T("x")}, I(-1)},
        {"FCLOSE", {I(2)}, L(false)},
    });
    // The write succeeds, which proves the refused FCLOSE left the descriptor open.
    EXPECT_EQ(::write(foreign, "ok", 2), 2); // still open
    ::close(foreign);
    EXPECT_EQ(Contents("foreign.txt"), "ok");
}

TEST_F(FilesTest, OpenNeverCreatesAndChecksTheMode) {
    Write("in.txt", "hello");
    // FOPEN never creates a file. The low digit of the mode is the access and the high digit is
    // the sharing; access 3 and sharing 5 are refused.
    CheckAll({
        {"FOPEN", {Name("missing.txt")}, I(-1)},
        {"FOPEN", {Name("in.txt"), I(3)}, I(-1)},    // access 3
        {"FOPEN", {Name("in.txt"), I(0x50)}, I(-1)}, // sharing 5
    });
    EXPECT_FALSE(fs::exists(folder / "missing.txt"));

    std::int32_t reader = Handle(Call("FOPEN", {Name("in.txt"), I(0x40)})); // read, others may do anything
    ASSERT_GE(reader, 0);
    // A handle opened for reading gives 0 on FWRITE rather than -1, since the handle itself is
    // valid.
    EXPECT_TRUE(SameValue(Call("FWRITE", {I(reader), T("x")}), I(0)));      // opened for reading only
    std::int32_t second = Handle(Call("FOPEN", {Name("in.txt"), I(0x21)})); // write, others may read
    ASSERT_GE(second, 0);
    EXPECT_TRUE(SameValue(Call("FWRITE", {I(second), T("J")}), I(1)));
    // Exclusive openers are refused while others hold the file, and hold others out.
    CheckAll({
        {"FOPEN", {Name("in.txt")}, I(-1)},
        {"FOPEN", {Name("in.txt"), I(0x12)}, I(-1)},
        {"FCREATE", {Name("in.txt")}, I(-1)},
    });
    EXPECT_EQ(Contents("in.txt"), "Jello"); // the refused FCREATE emptied nothing
    Call("FCLOSE", {I(reader)});
    Call("FCLOSE", {I(second)});

    // Called without a mode, FOPEN opens exclusively. It keeps out even a reader that allows
    // others anything, until FCLOSE releases the file.
    std::int32_t exclusive = Handle(Call("FOPEN", {Name("in.txt")}));
    ASSERT_GE(exclusive, 0);
    Check({"FOPEN", {Name("in.txt"), I(0x40)}, I(-1)});
    Call("FCLOSE", {I(exclusive)});
    EXPECT_GE(Handle(Call("FOPEN", {Name("in.txt"), I(0x40)})), 0);
}

TEST_F(FilesTest, TheSessionClosesWhatTheProgramLeftOpen) {
    int handle = -1;
    {
        FakeSystemServices other;
        // The inner session has its own services and is destroyed at the closing brace with the
        // file still open. The 30 slots filled with Int32 0 mirror what Call passes.
        TSession inner(other);
        std::array<Value, 30> slots;
        slots.fill(Value::Int32(0));
        slots[0] = Name("left-open.txt");
        CallContext ctx{inner, 1};
        Value v = CallFunction(FindFunction("FCREATE"), ctx, slots.data());
        handle = static_cast<int>(v.wholeRaw());
        ASSERT_GE(handle, 0);
    }
    // F_GETFD fails on a closed descriptor. The fixture's exclusive FOPEN then succeeds, so the
    // inner session's lock was released.
    EXPECT_EQ(::fcntl(handle, F_GETFD), -1); // closed with the session
    // The exclusive lock went with it.
    EXPECT_GE(Handle(Call("FOPEN", {Name("left-open.txt")})), 0);
}

} // namespace
} // namespace quillmox::testing
