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
