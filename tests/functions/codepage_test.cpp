// Code page 1251: the UTF-8 codec, case mapping and the conversions to and from code page 866.
#include "base/codepage.h"

#include <gtest/gtest.h>

namespace quillmox {
namespace {

TEST(CodePage, Utf8RoundTripOfEveryCp1251Byte) {
    for (int c = 1; c < 256; ++c) {
        if (c == 0x98) continue; // the one unassigned byte
        std::string one(1, static_cast<char>(c));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << c;
    }
    EXPECT_EQ(Utf8ToCp1251("日本"), "??");
    EXPECT_EQ(Utf8ToCp1251("\xC3"), "?");
}

// The exact conversion refuses the first character cp1251 cannot hold, naming its line and its
// place in the line (counted in characters, ASCII runs and letters alike).
TEST(CodePage, ExactConversionNamesTheLineAndPlaceOfARefusedCharacter) {
    struct Case {
        const char* utf8;
        bool converted;
        int line;
        int position;       // of the refused character
        char32_t codePoint; // of the refused character
    };
    const Case cases[] = {
        {"844*875+49972\r\n'\xD0\xB0\xD0\xB1' + '\xE2\x82\xAC'", true, 2, 0, 0},
        {"x = 'ab\xE2\x9C\x93" "cd'", false, 1, 8, 0x2713},
        {"1\n2\r\n\xD0\xAF \xE2\x9C\x93", false, 3, 3, 0x2713},
        {"12345678901234567890\xFF", false, 1, 21, 0xFFFD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        int line = 0;
        UnmappableCharacter bad;
        ASSERT_EQ(Utf8LinesToCp1251Exact(c.utf8, out, line, bad), c.converted);
        EXPECT_EQ(line, c.line);
        if (c.converted) {
            EXPECT_EQ(Cp1251ToUtf8(out), c.utf8); // line breaks kept as they were
            continue;
        }
        EXPECT_EQ(bad.position, c.position);
        EXPECT_EQ(bad.codePoint, c.codePoint);
    }
}

TEST(CodePage, LettersRoundTripThroughCp866) {
    const std::string letters =
        Utf8ToCp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    std::string oem = AnsiToOem(letters);
    EXPECT_EQ(oem.size(), letters.size());
    EXPECT_EQ(OemToAnsi(oem), letters);
    EXPECT_EQ(static_cast<unsigned char>(AnsiToOem(Utf8ToCp1251("А"))[0]), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(AnsiToOem(Utf8ToCp1251("р"))[0]), 0xE0);
    EXPECT_EQ(static_cast<unsigned char>(AnsiToOem(Utf8ToCp1251("№"))[0]), 0xFC);
}

TEST(CodePage, CharactersWithoutACounterpartBecomeLookAlikes) {
    EXPECT_EQ(AnsiToOem(Utf8ToCp1251("«—»")), "<->");
    EXPECT_EQ(AnsiToOem(Utf8ToCp1251("Ґі")), AnsiToOem(Utf8ToCp1251("Г")) + "i");
    EXPECT_EQ(OemToAnsi("\xC9\xCD\xBB\xBA\xB0"), "+-+|?");
    EXPECT_EQ(AnsiToOem("plain ASCII 123"), "plain ASCII 123");
    EXPECT_EQ(OemToAnsi(""), "");
}

TEST(CodePage, CaseMappingCoversCyrillic) {
    EXPECT_EQ(Cp1251ToUtf8(UpperCp1251(Utf8ToCp1251("ёжик and ї"))), "ЁЖИК AND Ї");
    EXPECT_EQ(Cp1251ToUtf8(LowerCp1251(Utf8ToCp1251("ЁЖИК AND Ї"))), "ёжик and ї");
}

} // namespace
} // namespace quillmox
