// Compiled operations and their operands.
#pragma once

#include "interpreter/lexeme.h"
#include "interpreter/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmox {

struct TOperand {
    LexemeKind Kind = LexemeKind::EndOfStatement; // EndOfStatement marks an empty slot
    union {
        std::int32_t VariableIndex = 0; // for Variable
        std::int32_t ResultNumber;      // for ResultRef: the 1-based operation number
    };
    Value Constant; // for the literal kinds
    bool isEmpty() const { return Kind == LexemeKind::EndOfStatement; }
};
static_assert(sizeof(TOperand) <= 24, "operands stay small: a long program holds many");

struct TOperInfo {
    LexemeKind Kind = LexemeKind::Copy;
    std::uint16_t ArgCount = 0;
    std::int32_t Target = -1; // jump target: 0-based operation index
    std::int32_t Counter = 0; // FOR iterations (the executor keeps its own per run)
    std::int32_t Index = 0;   // function row, procedure, loop variable, option row, flag or depth
    std::int32_t Line = 0;    // source line the operation came from
    TOperand Left;
    TOperand Right;
    std::vector<TOperand> Args; // call arguments in the order written
    std::string Name;           // ProcedureHeader / Parameter
};

inline constexpr int kMaxCallArguments = 30; // the executor's argument slots

} // namespace quillmox
