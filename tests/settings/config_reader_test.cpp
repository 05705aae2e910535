// The tolerant reader of Config.si: defaults, keys, sections, line ends, bad values, odd bytes.
#include "config_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <random>

namespace quillmox {
namespace {

using test::Loaded;

// ChangedModel holds settings that differ from the defaults. After a missing file, the model must
// equal that same start with only ResetLoadDefaults applied.
TEST(ConfigReader, MissingFileSetsOnlyTheReaderDefaultsAndKeepsTheBounds) {
    test::TempDir dir;
    ConfigModel model = test::ChangedModel();
    const ConfigLoadResult result = LoadConfig(dir.path() / "Config.si", model);
    EXPECT_EQ(result.status, ConfigLoadStatus::NoFile);

    ConfigModel expected = test::ChangedModel();
    ResetLoadDefaults(expected);
    EXPECT_EQ(model, expected);
    // Count stays 0 here, whereas a file that is read raises it by one.
    EXPECT_EQ(model.Count, 0);
    EXPECT_EQ(model.Width, 800);
    EXPECT_EQ(model.Key, "C");
    EXPECT_TRUE(model.Win);
    EXPECT_TRUE(model.HotKey);
    EXPECT_EQ(model.VisibleFloatWin, 150);
    // Fields the main window sets before reading are not the reader's to reset.
    EXPECT_EQ(model.Decimals, 7);
    EXPECT_EQ(model.Language, InterfaceLanguage::English);
    EXPECT_FALSE(model.Calculate);
}

TEST(ConfigReader, UnreadableFileIsReportedAndTreatedAsMissing) {
    test::TempDir dir;
    // A directory where the file should be cannot be read as a file, which gives ReadError with a
    // message.
    std::filesystem::create_directory(dir.path() / "Config.si");
    ConfigModel model = test::ChangedModel();
    const ConfigLoadResult result = LoadConfig(dir.path() / "Config.si", model);
    EXPECT_EQ(result.status, ConfigLoadStatus::ReadError);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(model.Width, 800); // no zero-sized window
    EXPECT_EQ(model.Count, 0);
}

TEST(ConfigReader, ExistingFileIsReadFromDisk) {
    test::TempDir dir;
    // The file uses lone "\r" line ends, and Count=9 is raised to 10 as it is read.
    test::WriteFile(dir.path() / "Config.si",
                    "<FormProperty>\rWidth=500, Decimals=4, Count=9;\r<\\FormProperty>\r");
    ConfigModel model;
    EXPECT_EQ(LoadConfig(dir.path() / "Config.si", model).status, ConfigLoadStatus::Loaded);
    EXPECT_EQ(model.Width, 500);
    EXPECT_EQ(model.Decimals, 4);
    EXPECT_EQ(model.Count, 10);
}

// One file text and what it must give.
struct ReadCase {
    // Also names the generated test, keeping only its letters and digits.
    const char* name;
    std::string_view text;
    // Called with the model that test::Loaded gives for the text.
    void (*check)(const ConfigModel&);
};

// Rules these cases show: a property line sets only the pairs it names, each ended by a comma or a
// semicolon. Spaces and a dot are dropped from numbers, so "1.5" reads as 15 and "5 74" as 574.
// Decimals keeps the low 8 bits: 300 - 256 = 44, and -1 gives 255. Language words must match
// exactly, so only the first line takes effect.
const ReadCase kReadCases[] = {
    {"keys and tags in any case",
     "<formproperty>\rwidth=300, TRAY=false, numlockon=TRUE;\r<\\formproperty>\r",
     [](const ConfigModel& m) {
         EXPECT_EQ(m.Width, 300);
         EXPECT_FALSE(m.Tray);
         EXPECT_TRUE(m.NumLockOn);
     }},
    {"booleans: any casing of true, everything else false",
     "Tray=TRUE, FloatWin=True, HotKey=1, Win=yes, OnTop=tRuE, Autorun=\"true\";",
     [](const ConfigModel& m) {
         EXPECT_TRUE(m.Tray);
         EXPECT_TRUE(m.FloatWin);
         EXPECT_FALSE(m.HotKey);
         EXPECT_FALSE(m.Win);
         EXPECT_TRUE(m.OnTop);
         EXPECT_TRUE(m.Autorun);
     }},
    {"language words are exact", "Language=English;\rLanguage=russian, Language=ENGLISH;",
     [](const ConfigModel& m) { EXPECT_EQ(m.Language, InterfaceLanguage::English); }},
    {"language English", "Language=English;",
     [](const ConfigModel& m) { EXPECT_EQ(m.Language, InterfaceLanguage::English); }},
    {"language Russian", "Language=Russian;",
     [](const ConfigModel& m) { EXPECT_EQ(m.Language, InterfaceLanguage::Russian); }},
    {"full screen fixes the restore bounds", "Width=1000, Height=900, Left=5, Top=6, FullScreen=true;",
     [](const ConfigModel& m) {
         EXPECT_TRUE(m.FullScreen);
         // With FullScreen set, the bounds in the file give way to these fixed ones.
         EXPECT_EQ(m.Left, 66);
         EXPECT_EQ(m.Top, 37);
         EXPECT_EQ(m.Width, 459);
         EXPECT_EQ(m.Height, 324);
     }},
    {"a missing bound is 0", "Height=400, Left=10, Top=20;",
     [](const ConfigModel& m) {
         // A bound the file leaves out is 0, unlike the Width of 800 that a missing file gives.
         EXPECT_EQ(m.Width, 0);
         EXPECT_EQ(m.Height, 400);
         EXPECT_EQ(m.Left, 10);
         EXPECT_EQ(m.Top, 20);
     }},
    {"decimals keep the low 8 bits", "Decimals=300;",
     [](const ConfigModel& m) { EXPECT_EQ(m.Decimals, 44); }},
    {"negative decimals wrap too", "Decimals=-1;", [](const ConfigModel& m) { EXPECT_EQ(m.Decimals, 255); }},
    {"a dot is ignored like any other sign", "Width=1.5;",
     [](const ConfigModel& m) { EXPECT_EQ(m.Width, 15); }},
    {"spaces outside quotes are ignored", "Width = 5 74 ,",
     [](const ConfigModel& m) { EXPECT_EQ(m.Width, 574); }},
    {"the last pair needs a comma or semicolon", "Width=5, Height=7",
     [](const ConfigModel& m) {
         EXPECT_EQ(m.Width, 5);
         // "Height=7" has no comma or semicolon after it, so it is not applied.
         EXPECT_EQ(m.Height, 0);
     }},
    {"quoted texts keep commas, colons and backslashes",
     "BackGround=\"C:\\a,b;c\\pic.bmp\", BackGroundStyle=\"Tiled\", Key=\"F5\";",
     [](const ConfigModel& m) {
         EXPECT_EQ(m.BackGround, "C:\\a,b;c\\pic.bmp");
         EXPECT_EQ(m.BackGroundStyle, "Tiled");
         EXPECT_EQ(m.Key, "F5");
     }},
    {"unknown keys, sections and lines are ignored",
     "garbage line without pairs\r<Other>\rColor=5,Foo=7, Width=9;\r<\\Other>\r!!!\r",
     [](const ConfigModel& m) {
         // The unknown section, keys and line are skipped, yet Width still applies inside the
         // unknown section.
         EXPECT_EQ(m.Width, 9);
         EXPECT_EQ(m.Fonts, DesignedFonts());
     }},
    {"a property key inside a font section still applies",
     "<DateFont>\rColor=5,BackColor=6,Size=7,Name=\"X\",Bold=true, Italic=false, UnderLine=false, "
     "StrikeOut=false, Decimals=9;\r<\\DateFont>\r",
     [](const ConfigModel& m) {
         // Decimals is a property key, so it applies even inside <DateFont>.
         EXPECT_EQ(m.Decimals, 9);
         EXPECT_EQ(m.Font(FontSection::DateFont).Color, 5);
         EXPECT_EQ(m.Font(FontSection::DateFont).FontName, "X");
     }},
    {"font keys outside a font section reach no style", "<FormProperty>\rColor=5,Size=99,Name=\"X\";\r",
     [](const ConfigModel& m) { EXPECT_EQ(m.Fonts, DesignedFonts()); }},
    {"a lower-case section tag selects the style", "<stringfont>\rColor=77,Size=3,FontName=\"Y\";\r",
     [](const ConfigModel& m) {
         // The section tag matches in lower case too, and FontName works as well as Name.
         EXPECT_EQ(m.Font(FontSection::StringFont).Color, 77);
         EXPECT_EQ(m.Font(FontSection::StringFont).Size, 3);
         EXPECT_EQ(m.Font(FontSection::StringFont).FontName, "Y");
     }},
    {"a font line without its final semicolon loses StrikeOut",
     "<NumberFont>\rColor=1,BackColor=2,Size=3,Name=\"N\",Bold=true, Italic=true, UnderLine=true, "
     "StrikeOut=true\r<\\NumberFont>\r",
     [](const ConfigModel& m) {
         const InfoFont& f = m.Font(FontSection::NumberFont);
         EXPECT_TRUE(f.UnderLine);
         // The pairs before the last still apply. StrikeOut ends the line with no semicolon, so it
         // is dropped.
         EXPECT_FALSE(f.StrikeOut);
     }},
    {"a blank line inside a font section applies zeros", "<FunctionFont>\r\r<\\FunctionFont>\r",
     [](const ConfigModel& m) { EXPECT_EQ(m.Font(FontSection::FunctionFont), InfoFont{}); }},
    {"the operator section reads the same with either closing tag",
     "<OperatorFont>\rColor=3;\r<\\OperatorFont>\rSize=4;\r<OperatorFont>\rColor=5;\r<\\OperatopFont>\rSize="
     "6;\r",
     [](const ConfigModel& m) {
         // A line in a font section sets every field and writes 0 to the ones it leaves out, so
         // Color=5 leaves Size at 0. Size=6 after <\OperatopFont> reaches no style, which shows
         // that this tag closes the section like <\OperatorFont>.
         EXPECT_EQ(m.Font(FontSection::OperatorFont).Color, 5);
         EXPECT_EQ(m.Font(FontSection::OperatorFont).Size, 0);
     }},
    {"text after a zero byte is not read", std::string_view("Width=5;\0Height=6;", 18),
     [](const ConfigModel& m) {
         // The view is built with its length, 18, so it holds the zero byte at which a plain
         // literal would end.
         EXPECT_EQ(m.Width, 5);
         EXPECT_EQ(m.Height, 0);
     }},
    {"calculator mode wins when CalcMode is set", "Calculate=false, CalcMode=true;",
     [](const ConfigModel& m) { EXPECT_TRUE(m.Calculate); }},
    {"program mode stays when CalcMode is off", "Calculate=false, CalcMode=false;",
     [](const ConfigModel& m) { EXPECT_FALSE(m.Calculate); }},
    {"a tag with nothing inside", "<\r<>\r<\\\rWidth=3;\r",
     [](const ConfigModel& m) { EXPECT_EQ(m.Width, 3); }},
};

class ReadCaseTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCaseTest, GivesTheExpectedSettings) {
    GetParam().check(Loaded(GetParam().text));
}

// gtest test names allow only letters, digits and underscores, so the case name is cut down to its
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ConfigReader, ReadCaseTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

TEST(ConfigReader, IntegerValuesThatDoNotConvertAreSkipped) {
    const char* const kBadValues[] = {"", "abc", "5-3", "--1", "-", "99999999999", "12x", "1e3"};
    for (const char* bad : kBadValues) {
        SCOPED_TRACE(bad);
        ConfigModel start;
        start.Decimals = 6;
        start.NumberHeight = 111;
        // Each bad text is tried in every integer key at once, "99999999999", beyond 32 bits,
        // among them.
        const std::string text = std::string("Decimals=") + bad + ", NumberHeight=" + bad +
                                 ", VisibleFloatWin=" + bad + ", Count=" + bad + ", Width=" + bad +
                                 ";\r<DateFont>\rColor=1,Size=" + bad + ",Name=\"D\";\r";
        const ConfigModel m = Loaded(text, start);
        // A value that does not convert leaves its field as it was: start's 6 and 111, the reader
        // default 150, and a Count that is then raised from 0 to 1.
        EXPECT_EQ(m.Decimals, 6);
        EXPECT_EQ(m.NumberHeight, 111);
        EXPECT_EQ(m.VisibleFloatWin, 150);
        EXPECT_EQ(m.Count, 1);
        EXPECT_EQ(m.Width, 0);
        EXPECT_EQ(m.Font(FontSection::DateFont).Color, 1);
        // The style keeps the size it had; the rest of the line applies.
        EXPECT_EQ(m.Font(FontSection::DateFont).Size, start.Font(FontSection::DateFont).Size);
        EXPECT_EQ(m.Font(FontSection::DateFont).FontName, "D");
    }
}

TEST(ConfigReader, IntegerLimitsAreRead) {
    // The smallest 32-bit number still reads as a colour, and a Count of INT_MAX is read without
    // error.
    const ConfigModel m = Loaded("Color=-2147483648,Size=2147483647;Count=2147483647,Left=-32767;\r");
    EXPECT_EQ(m.Left, -32767);
    EXPECT_EQ(m.Count, INT_MAX); // raising it does not overflow
}

// A readable file that was damaged: what is noted, and which setting keeps its default.
struct DamageCase {
    const char* name;
    std::string text;
    const char* note; // a piece of the one note expected; nullptr: the file is sound
    void (*check)(const ConfigModel&);
};

// Used by cases that are checked by their note alone.
void NoCheck(const ConfigModel&) {}

// The default file as the program writes it, copied into a string so that find, replace and substr
// can work on it.
const std::string kSoundFile(test::kDefaultFile);

// The default file with one text replaced.
std::string Damaged(std::string_view from, std::string_view to) {
    std::string text = kSoundFile;
    // from must occur in the default file, and only its first occurrence is replaced.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Values the program wraps or clamps carry no note. A damaged value gets one note naming it and
// keeps its default, while the rest of its line still applies. A file cut off before <NumberFont>
// names the four sections it lacks, and NumberFont keeps its designed font, entry 3 of
// DesignedFonts.
const DamageCase kDamageCases[] = {
    {"a file the program wrote", kSoundFile, nullptr, NoCheck},
    {"a property line written by hand", "Width=600, Height=400, Decimals=3;", nullptr, NoCheck},
    // Values whose wrapping or clamping the program defines are not damage.
    {"an opacity and decimals beyond 255, a key outside the list",
     "Decimals=300, VisibleFloatWin=999, Key=\"Ctrl\";", nullptr, NoCheck},
    {"an opacity of no number", Damaged("VisibleFloatWin=150", "VisibleFloatWin=half"),
     "VisibleFloatWin=half", [](const ConfigModel& m) { EXPECT_EQ(m.VisibleFloatWin, 150); }},
    {"a blank line in a font section", "Width=600;\r<DateFont>\r\r<\\DateFont>\r", "font sections", NoCheck},
    {"a garbage width", Damaged("Width=459", "Width=4x9"), "Width=4x9 is not a whole number",
     [](const ConfigModel& m) { EXPECT_EQ(m.Width, 0); }},
    {"a width no screen has", Damaged("Width=459", "Width=99999"), "Width=99999 is out of the range",
     [](const ConfigModel& m) {
         // Width 99999 is refused and left at 0, while Height is still read as 324.
         EXPECT_EQ(m.Width, 0);
         EXPECT_EQ(m.Height, 324);
     }},
    {"a negative height", Damaged("Height=324", "Height=-5"), "Height=-5",
     [](const ConfigModel& m) { EXPECT_EQ(m.Height, 0); }},
    {"a place far off every screen", Damaged("Left=66", "Left=-2000000"), "Left=-2000000",
     [](const ConfigModel& m) { EXPECT_EQ(m.Left, 0); }},
    {"a negative count", Damaged("Count=0", "Count=-3"), "Count=-3",
     [](const ConfigModel& m) { EXPECT_EQ(m.Count, 1); }},
    {"a keypad taller than any screen", Damaged("NumberHeight=148", "NumberHeight=40000"), "NumberHeight",
     [](const ConfigModel& m) { EXPECT_EQ(m.NumberHeight, ConfigModel().NumberHeight); }},
    {"a results pane of no number", Damaged("ResultWidth=148", "ResultWidth=wide"), "ResultWidth",
     [](const ConfigModel& m) { EXPECT_EQ(m.ResultWidth, ConfigModel().ResultWidth); }},
    {"a font of negative size",
     Damaged("Color=255,BackColor=536870911,Size=10", "Color=255,BackColor=536870911,Size=-4"),
     "<StringFont> Size=-4",
     [](const ConfigModel& m) {
         // The refused Size keeps the designed 10, and Color from the same line still applies.
         EXPECT_EQ(m.Font(FontSection::StringFont).Size, 10);
         EXPECT_EQ(m.Font(FontSection::StringFont).Color, 255);
     }},
    {"a file cut off after three font sections", kSoundFile.substr(0, kSoundFile.find("<NumberFont>")),
     "<NumberFont>, <OperatorFont>, <FunctionFont>, <ArithmeticFont> are missing",
     [](const ConfigModel& m) { EXPECT_EQ(m.Font(FontSection::NumberFont), DesignedFonts()[3]); }},
    {"a file of no settings at all", "\x89PNG\r\n\x1a\n binary junk", "no settings",
     [](const ConfigModel& m) { EXPECT_EQ(m.Width, 0); }},
    {"an empty file", "", "no settings", NoCheck},
};

class DamageCaseTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageCaseTest, IsNotedOnceAndTheSettingKeepsItsDefault) {
    const DamageCase& c = GetParam();
    ConfigModel model;
    // Starts with a stale entry, so the test shows the list is cleared before notes are added.
    std::vector<std::string> problems{"left over from before"};
    LoadConfigFromBytes(c.text, model, std::nullopt, &problems);
    if (!c.note) {
        // The streamed message is only built when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        ASSERT_EQ(problems.size(), 1u);
        // The note must contain the expected piece; the full wording of one note is checked in
        // DamagedFileOnDiskIsLoadedWithItsNotes.
        EXPECT_NE(problems[0].find(c.note), std::string::npos) << problems[0];
    }
    c.check(model);
    // Noting changes nothing of what is read: the same text without a list gives the same model.
    ConfigModel unnoted;
    LoadConfigFromBytes(c.text, unnoted);
    EXPECT_EQ(unnoted, model);
}

INSTANTIATE_TEST_SUITE_P(ConfigReader, DamageCaseTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(ConfigReader, DamagedFileOnDiskIsLoadedWithItsNotes) {
    test::TempDir dir;
    test::WriteFile(dir.path() / "Config.si", Damaged("Width=459", "Width=abc"));
    ConfigModel model;
    const ConfigLoadResult result = LoadConfig(dir.path() / "Config.si", model);
    // A damaged file still counts as Loaded, and its note arrives in problems.
    EXPECT_EQ(result.status, ConfigLoadStatus::Loaded);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0], "Width=abc is not a whole number");
    // A sound file round-trips byte for byte and is noted for nothing.
    const std::string saved = ConfigFileBytes(test::ChangedModel());
    test::WriteFile(dir.path() / "Config.si", saved);
    ConfigModel again;
    EXPECT_TRUE(LoadConfig(dir.path() / "Config.si", again).problems.empty());
    // Reading raises Count by one, so it is set back before the model is written again.
    again.Count = test::ChangedModel().Count;
    EXPECT_EQ(ConfigFileBytes(again), saved);
}

TEST(ConfigReader, LineEndsOfEveryKindReadTheSame) {
    std::string lf(test::kDefaultFile);
    // crlf inserts "\n" after each "\r", and lf replaces every "\r" by "\n".
    std::string crlf;
    for (const char c : test::kDefaultFile) {
        crlf += c;
        if (c == '\r') crlf += '\n';
    }
    std::replace(lf.begin(), lf.end(), '\r', '\n');
    const std::string saved = ConfigFileBytes(test::ChangedModel());
    std::string savedCrlf;
    for (const char c : saved) {
        savedCrlf += c;
        if (c == '\r') savedCrlf += '\n';
    }
    // All three forms of the default file, and both forms of a saved file, must give the same
    // model.
    EXPECT_EQ(Loaded(lf), Loaded(test::kDefaultFile));
    EXPECT_EQ(Loaded(crlf), Loaded(test::kDefaultFile));
    EXPECT_EQ(Loaded(savedCrlf), Loaded(saved));
    // Without the final line end the last line still counts.
    EXPECT_EQ(Loaded(saved.substr(0, saved.size() - 1)), Loaded(saved));
}

TEST(ConfigReader, SecondLoadResetsTheReaderDefaultsAndRaisesCountAgain) {
    // The first load raises Count=4 to 5.
    ConfigModel m = Loaded("Tray=false, Key=\"Q\", Count=4, Decimals=5;");
    EXPECT_FALSE(m.Tray);
    EXPECT_EQ(m.Count, 5);
    // A second load resets Tray and Key to the reader defaults. With no Count in the text, Count
    // ends at 0 + 1.
    LoadConfigFromBytes("Width=1;", m);
    EXPECT_TRUE(m.Tray);
    EXPECT_EQ(m.Key, "C");
    EXPECT_EQ(m.Count, 1);
    EXPECT_EQ(m.Decimals, 5); // set by the main window, not the reader
}

TEST(ConfigReader, WindowIsKeptReachableOnTheScreen) {
    const ScreenArea screen{1024, 768, 728};
    ConfigModel m;
    // With this screen, Left 5000 comes back as 974 and Top 700 as 678, while a window at Left
    // -300 and Top 677 is left where it is.
    LoadConfigFromBytes("Left=5000, Top=700, Width=10, Height=10;", m, screen);
    EXPECT_EQ(m.Left, 974);
    EXPECT_EQ(m.Top, 678);
    LoadConfigFromBytes("Left=-300, Top=677, Width=10, Height=10;", m, screen);
    EXPECT_EQ(m.Left, -300);
    EXPECT_EQ(m.Top, 677);
}

TEST(ConfigReader, EveryPrefixOfAFileReadsWithoutHarm) {
    const std::string full = ConfigFileBytes(test::ChangedModel());
    const ConfigModel complete = Loaded(full);
    // The position just past the semicolon that ends the first line.
    const std::size_t propertyEnd = full.find(";\r") + 1;
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        const ConfigModel m = Loaded(std::string_view(full).substr(0, length));
        // Once the whole first line is in, Count, BackGround and Width match the full file. Before
        // that, Count is either the reader's 1 or already the full value.
        if (length >= propertyEnd) {
            EXPECT_EQ(m.Count, complete.Count);
            EXPECT_EQ(m.BackGround, complete.BackGround);
            EXPECT_EQ(m.Width, complete.Width);
        } else {
            EXPECT_TRUE(m.Count == 1 || m.Count == complete.Count);
        }
    }
}

TEST(ConfigReader, ArbitraryBytesNeverBreakTheReader) {
    // A fixed seed makes the 3000 rounds the same on every run.
    std::mt19937 random(20240601);
    const std::string alphabet = "<>\\\"=,;-0123456789 aZ_\r\n\t\xC0\xFF\x80\xD0\x96\xE2\x9C\x93";
    for (int round = 0; round < 3000; ++round) {
        // Each text is 0 to 199 bytes long.
        std::string bytes(static_cast<std::size_t>(random() % 200), '\0');
        for (char& c : bytes) {
            // One byte in four is fully random, and the rest come from the reader's own signs,
            // digits, line ends and some high bytes.
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        ConfigModel m;
        LoadConfigFromBytes(bytes, m);
        // Whatever the bytes, the load must end with Count at 1.
        EXPECT_EQ(m.Count, 1);
        // Whatever was read, the texts are UTF-8 and the model writes and reads back the same.
        ConfigModel again = Loaded(ConfigFileBytes(m));
        // Reading raises Count, so it is set back before the comparison.
        again.Count = m.Count;
        ConfigModel cleaned = m;
        // Quotes and line ends do not survive a write and a read, so they are taken out of the
        // texts before the comparison.
        for (std::string* text : {&cleaned.Key, &cleaned.BackGround, &cleaned.BackGroundStyle}) {
            std::erase_if(*text, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
        }
        for (InfoFont& f : cleaned.Fonts) {
            std::erase_if(f.FontName, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
        }
        // The encoding read back is taken over, so only the other fields are compared.
        cleaned.Encoding = again.Encoding;
        ASSERT_EQ(again, cleaned) << testing::PrintToString(bytes);
    }
}

} // namespace
} // namespace quillmox
