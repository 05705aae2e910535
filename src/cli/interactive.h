// The interactive calculator: line editing, completion and history through libedit.
#pragma once

#include "quillmox/core.h"

#include <optional>
#include <string>

namespace quillmox {

struct InteractiveOptions {
    int base = 10;
    bool styles = false;
    bool utf8 = true;
    bool program = false;                     // program mode: blocks continue with a "..." prompt
    double timeout = 0;                       // seconds per entered line; 0: none
    std::optional<std::string> programFolder; // Proc.prg and the history file; none: nothing kept
    bool verbose = false;                     // run-time errors name their class
};

// The word that stands for the last result. "@" is no character of the language, so it can
// never mean anything else; the interactive calculator alone reads it.
inline constexpr char kLastResultWord = '@';

// Replaces every "@" outside string literals with the name of the variable holding the last
// result. The text is cp1251.
std::string WithLastResult(const std::string& line, const std::string& variable);

// How many blocks a program line opens (IF, DO WHILE, DO CASE, FOR) minus how many it closes.
int BlockDepthChange(const std::string& line);

// Reads lines until end of input, quit or exit; returns 0 unless the last line failed (1: refused,
// 3: run-time error).
int RunInteractive(TSession& session, const InteractiveOptions& options);

} // namespace quillmox
