// Small text routines shared by the function library, the procedures-file reader, the help
// window and the date calculator. All texts are cp1251 bytes.
#pragma once

#include "base/text_lines.h" // TrimControl and its one-sided forms

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmox {

// Field n (from 1) of s split at every occurrence of the one-character text sep, trimmed at both
// ends; empty when s is empty, has fewer than n fields, or sep is not exactly one character.
std::string FieldOf(std::string_view s, int n, std::string_view sep);
// The minus signs and digits of s read as a signed 32-bit number; 0 when nothing or only one
// minus sign is kept; fails with "'%s' is not a valid integer value" when the kept text is no number.
std::int32_t DigitsToNumber(std::string_view s);
// s with every blank removed.
std::string RemoveBlanks(std::string_view s);

} // namespace quillmox
