// Code page 1251: conversion to and from UTF-8, and the locale's upper and lower case of its bytes.
#pragma once

#include <string>
#include <string_view>

namespace quillmox {

// Converts cp1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view cp1251);
// Converts UTF-8 to cp1251; a character with no cp1251 form (or a malformed sequence) becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);
// A character of UTF-8 text that has no cp1251 form.
struct UnmappableCharacter {
    int position = 0;      // 1-based, in characters
    char32_t codePoint = 0; // U+FFFD for a malformed sequence
    std::string utf8;      // the character as written
};
// Converts UTF-8 to cp1251 exactly: false at the first character with no cp1251 form (out then
// holds the text before it), which bad describes. Text is never changed silently.
bool Utf8ToCp1251Exact(std::string_view utf8, std::string& out, UnmappableCharacter& bad);
// The same for a text of lines: on a character with no cp1251 form, false with its 1-based line
// in `line`; out then holds the lines before that line.
bool Utf8LinesToCp1251Exact(std::string_view utf8, std::string& out, int& line, UnmappableCharacter& bad);
// The text without a UTF-8 byte-order mark at its start.
std::string_view SkipByteOrderMark(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// True when the bytes are well-formed UTF-8 and contain at least one non-ASCII character.
bool LooksLikeUtf8Text(std::string_view bytes);

unsigned char UpperCp1251(unsigned char c);
unsigned char LowerCp1251(unsigned char c);
std::string UpperCp1251(std::string_view s);
std::string LowerCp1251(std::string_view s);
bool IsLetterCp1251(unsigned char c);
bool IsUpperCp1251(unsigned char c);
bool IsLowerCp1251(unsigned char c);

// Converts cp1251 text to code page 866 (the Russian OEM code page), byte for byte; a character
// with no cp866 form becomes its nearest look-alike or "?".
std::string AnsiToOem(std::string_view cp1251);
// Converts code page 866 text to cp1251, byte for byte; box-drawing characters become "+", "-" or "|".
std::string OemToAnsi(std::string_view cp866);

// A UTF-8 literal converted once to cp1251, for texts the core shows or compares.
#define QMX_CP1251(utf8)                                                                                     \
    ([]() -> const std::string& {                                                                            \
        static const std::string converted = ::quillmox::Utf8ToCp1251(utf8);                                 \
        return converted;                                                                                    \
    }())

} // namespace quillmox
