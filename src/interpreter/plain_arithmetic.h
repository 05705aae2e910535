// Calculator lines that are only number literals joined by + - * /: evaluated without the lexer
// and the compiler, with the language's own arithmetic, to the value the compiled line gives.
#pragma once

#include "base/value.h"

#include <string_view>

namespace quillmox {

// When text (a calculator line without blanks around it) is number literals joined by + - * /,
// with blanks anywhere between them, computes it in the order the compiled line would and gives
// true; otherwise gives false and computes nothing. Throws ERunError as the run of the compiled
// line would (division by zero, overflow).
bool EvaluatePlainArithmetic(std::string_view text, Value& result);

} // namespace quillmox
