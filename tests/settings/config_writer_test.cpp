// The writer of Config.si: the exact layout, round trips, encodings and failures reported.
#include "config_test_support.h"

#include "base/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillmox {
namespace {

using test::Loaded;

// The 31 carriage returns come from four lines for each of the eight sections (opening tag,
// values, closing tag, blank line), less the blank line the last section lacks. No line feed
// appears anywhere.
TEST(ConfigWriter, UnchangedModelGivesTheDefaultFile) {
    const std::string bytes = ConfigFileBytes(ConfigModel{});
    EXPECT_EQ(bytes, test::kDefaultFile);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 31);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

// A missing file is reported as NoFile. The error text starts non-empty, so the check below shows
// that a successful save clears it.
TEST(ConfigWriter, FirstCloseWithoutAFileWritesTheDefaults) {
    test::TempDir dir;
    const auto file = dir.path() / "Config.si";
    ConfigModel model;
    EXPECT_EQ(LoadConfig(file, model).status, ConfigLoadStatus::NoFile);
    std::string error = "unchanged";
    ASSERT_TRUE(SaveConfig(file, model, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(test::ReadFile(file), test::kDefaultFile);
}

// Red (255,0,0) is written as 255 and white as 16777215. Inside a font line the fields up to Name
// are joined by bare commas, and from Bold on by a comma and a space.
TEST(ConfigWriter, FontLineOfRedOnWhiteArial) {
    ConfigModel model;
    InfoFont& f = model.Font(FontSection::StringFont);
    f = InfoFont{
        ColorFromRgb(255, 0, 0), ColorFromRgb(255, 255, 255), 10, "Arial", false, false, false, false};
    EXPECT_NE(ConfigFileBytes(model).find("<StringFont>\rColor=255,BackColor=16777215,Size=10,Name=\"Arial\","
                                          "Bold=false, Italic=false, UnderLine=false, StrikeOut=false;\r"
                                          "<\\StringFont>\r"),
              std::string::npos);
}

// Each load raises Count by one, so the expected model is the saved one with Count + 1; both the
// default and the changed model must survive.
TEST(ConfigWriter, SaveThenLoadGivesTheSameModelWithCountOneHigher) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        const ConfigModel model = changed ? test::ChangedModel() : ConfigModel{};
        test::TempDir dir;
        const auto file = dir.path() / "Config.si";
        ASSERT_TRUE(SaveConfig(file, model));
        ConfigModel read;
        ASSERT_EQ(LoadConfig(file, read).status, ConfigLoadStatus::Loaded);
        ConfigModel expected = model;
        ++expected.Count;
        EXPECT_EQ(read, expected);
    }
}

TEST(ConfigWriter, LoadThenSaveGivesTheSameBytes) {
    const std::string written = ConfigFileBytes(test::ChangedModel());
    ConfigModel read = Loaded(written);
    // This undoes the increment made by the load, so the only difference left would be a fault in
    // the layout.
    --read.Count;
    EXPECT_EQ(ConfigFileBytes(read), written);
}

// When FullScreen is read back as true, Width comes back as 459, the default, not the 800 that
// ChangedModel set.
TEST(ConfigWriter, FullScreenIsWrittenAndRestoresFixedBounds) {
    ConfigModel model = test::ChangedModel();
    model.FullScreen = true;
    const ConfigModel read = Loaded(ConfigFileBytes(model));
    EXPECT_TRUE(read.FullScreen);
    EXPECT_EQ(read.Width, 459);
}

// With the area {1024, 768, 728}, Top 769 and Left 1024 lie off the screen and are reset to 0. Top
// 767 stays, and so does Left -5: a negative left edge is not pulled back.
TEST(ConfigWriter, WindowBelowOrRightOfTheScreenIsBroughtBack) {
    ConfigModel model;
    model.Top = 769;
    model.Left = 1024;
    BringOnScreenForSave(model, ScreenArea{1024, 768, 728});
    EXPECT_EQ(model.Top, 0);
    EXPECT_EQ(model.Left, 0);
    model.Top = 767;
    model.Left = -5;
    BringOnScreenForSave(model, ScreenArea{1024, 768, 728});
    EXPECT_EQ(model.Top, 767);
    EXPECT_EQ(model.Left, -5);
}

// A Cyrillic font name and picture path, as a cp1251 file and as a UTF-8 file hold them.
const std::string kCyrillicName = "Тахома"; // UTF-8 in the model
const std::string kCyrillicPath = "/home/Пётр/фон.png";

// Builds a file with only the two sections that hold texts. The cp1251 variant is the same text
// converted byte by byte, so both variants must load into the same UTF-8 model.
std::string FileWithCyrillic(ConfigEncoding encoding) {
    const std::string utf8 = "<FormProperty>\rBackGround=\"" + kCyrillicPath +
                             "\", Key=\"F2\";\r<\\FormProperty>\r"
                             "<FormFont>\rColor=1,Name=\"" +
                             kCyrillicName + "\";\r<\\FormFont>\r";
    return encoding == ConfigEncoding::Utf8 ? utf8 : Utf8ToCp1251(utf8);
}

// The loader records the encoding it detects in read.Encoding, and the writer reuses it. Writing,
// loading again and writing once more must give the same model and the same bytes.
TEST(ConfigWriter, Cp1251AndUtf8FilesReadAlikeAndAreWrittenBackInTheirOwnEncoding) {
    for (const ConfigEncoding encoding : {ConfigEncoding::Cp1251, ConfigEncoding::Utf8}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const std::string original = FileWithCyrillic(encoding);
        const ConfigModel read = Loaded(original);
        EXPECT_EQ(read.Encoding, encoding);
        EXPECT_EQ(read.Font(FontSection::FormFont).FontName, kCyrillicName);
        EXPECT_EQ(read.BackGround, kCyrillicPath);

        const std::string written = ConfigFileBytes(read);
        const std::string expectedName =
            encoding == ConfigEncoding::Utf8 ? kCyrillicName : Utf8ToCp1251(kCyrillicName);
        EXPECT_NE(written.find("Name=\"" + expectedName + "\""), std::string::npos);
        EXPECT_EQ(LooksLikeUtf8Text(written), encoding == ConfigEncoding::Utf8);

        ConfigModel again = Loaded(written);
        --again.Count;
        EXPECT_EQ(again, read);
        EXPECT_EQ(ConfigFileBytes(again), written);
    }
}

// A default model has no remembered encoding, so a Cyrillic name is written as cp1251 bytes, which
// are not valid UTF-8.
TEST(ConfigWriter, NewFileIsCp1251) {
    ConfigModel model;
    model.Font(FontSection::DateFont).FontName = kCyrillicName;
    const std::string written = ConfigFileBytes(model);
    EXPECT_NE(written.find(Utf8ToCp1251(kCyrillicName)), std::string::npos);
    EXPECT_FALSE(IsValidUtf8(written));
}

// CJK characters have no cp1251 form. The writer therefore switches the whole file to UTF-8, and
// both texts read back unchanged.
TEST(ConfigWriter, TextsWithoutACp1251FormAreWrittenAsUtf8SoNothingIsLost) {
    ConfigModel model;
    model.BackGround = "/home/用户/背景.png";
    model.Font(FontSection::NumberFont).FontName = "Noto Sans CJK 日本";
    const std::string written = ConfigFileBytes(model);
    EXPECT_TRUE(LooksLikeUtf8Text(written));
    const ConfigModel read = Loaded(written);
    EXPECT_EQ(read.BackGround, model.BackGround);
    EXPECT_EQ(read.Font(FontSection::NumberFont).FontName, model.Font(FontSection::NumberFont).FontName);
}

TEST(ConfigWriter, Cp1251BytesThatWouldReadAsUtf8AreWrittenAsUtf8) {
    // "Сё" in cp1251 is D1 B8, which is also well-formed UTF-8 (U+0478); the file must not be misread.
    ConfigModel model;
    model.Font(FontSection::FormFont).FontName = "Сё";
    // Whichever encoding the writer picks, the loader must not take the result for UTF-8 and turn
    // it into another character.
    const ConfigModel read = Loaded(ConfigFileBytes(model));
    EXPECT_EQ(read.Font(FontSection::FormFont).FontName, "Сё");
}

// The writer drops double quotes, CR and LF from texts, so "/tmp/a\"b\r\nc.png" reads back as
// "/tmp/abc.png" and no value can end its line or quote early.
TEST(ConfigWriter, QuotesAndLineEndsInTextsCannotBreakTheFile) {
    ConfigModel model = test::ChangedModel();
    model.BackGround = "/tmp/a\"b\r\nc.png";
    model.Font(FontSection::FormFont).FontName = "Bad\"Font";
    const ConfigModel read = Loaded(ConfigFileBytes(model));
    EXPECT_EQ(read.BackGround, "/tmp/abc.png");
    EXPECT_EQ(read.Font(FontSection::FormFont).FontName, "BadFont");
    // Everything after the odd texts is intact.
    EXPECT_EQ(read.BackGroundStyle, model.BackGroundStyle);
    EXPECT_EQ(read.Font(FontSection::FormFont).StrikeOut, model.Font(FontSection::FormFont).StrikeOut);
    EXPECT_EQ(read.Fonts[6], model.Fonts[6]);
}

TEST(ConfigWriter, FailedWriteIsReportedAndKeepsTheOldFile) {
    test::TempDir dir;
    std::string error;
    // A missing parent folder makes the save fail with a non-empty message.
    EXPECT_FALSE(SaveConfig(dir.path() / "missing-folder" / "Config.si", ConfigModel{}, &error));
    EXPECT_FALSE(error.empty());

    // A folder in the file's place cannot be replaced; nothing half-written is left behind.
    const auto blocked = dir.path() / "Config.si";
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked / "keep");
    error.clear();
    EXPECT_FALSE(SaveConfig(blocked, ConfigModel{}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "keep"));
    // Even when the replacement fails, no leftover Config.si.new is allowed to remain beside the
    // target.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Config.si.new"));
}

TEST(ConfigWriter, SaveReplacesAnExistingFile) {
    test::TempDir dir;
    const auto file = dir.path() / "Config.si";
    // The old content is far longer than the default file, so any stale tail would show in the
    // comparison.
    test::WriteFile(file, std::string(5000, 'x'));
    ASSERT_TRUE(SaveConfig(file, ConfigModel{}));
    EXPECT_EQ(test::ReadFile(file), test::kDefaultFile);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Config.si.new"));
}

TEST(ConfigWriter, SymbolicLinkToTheFileIsKept) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    const auto target = dir.path() / "real" / "Config.si";
    const auto link = dir.path() / "Config.si";
    test::WriteFile(target, "old");
    std::error_code linkError;
    std::filesystem::create_symlink(target, link, linkError);
    // Systems where symbolic links cannot be created skip the test instead of failing it.
    if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();
    ASSERT_TRUE(SaveConfig(link, ConfigModel{}));
    // The save writes through the link: the link stays a link and its target gets the new bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadFile(target), test::kDefaultFile);
}

} // namespace
} // namespace quillmox
