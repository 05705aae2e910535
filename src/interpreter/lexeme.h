// Lexeme kinds (also the kinds of compiled operations) and the lexeme record.
#pragma once

#include <cstdint>
#include <string>

namespace quillmox {

// Every kind once: name, code, precedence-pass priority.
#define QMX_LEXEME_KINDS(X)                                                                              \
    X(Equal, 0, 7)                                                                                       \
    X(Less, 1, 7)                                                                                        \
    X(Greater, 2, 7)                                                                                     \
    X(LessEqual, 3, 7)                                                                                   \
    X(GreaterEqual, 4, 7)                                                                                \
    X(NotEqual, 5, 7)                                                                                    \
    X(Plus, 6, 4)                                                                                        \
    X(Minus, 7, 4)                                                                                       \
    X(Times, 8, 5)                                                                                       \
    X(Divide, 9, 5)                                                                                      \
    X(Power, 10, 6)                                                                                      \
    X(Percent, 11, 6)                                                                                    \
    X(And, 12, 5)                                                                                        \
    X(Or, 13, 4)                                                                                         \
    X(Xor, 14, 4)                                                                                        \
    X(OpenParen, 16, 1)                                                                                  \
    X(CloseParen, 17, 2)                                                                                 \
    X(FunctionCall, 18, 6)                                                                               \
    X(ProcedureCall, 19, 6)                                                                              \
    X(ProcedureHeader, 20, 0)                                                                            \
    X(Parameter, 21, 0)                                                                                  \
    X(Variable, 22, 0)                                                                                   \
    X(Comma, 24, 0)                                                                                      \
    X(Number, 25, 0)                                                                                     \
    X(String, 26, 0)                                                                                     \
    X(DateLiteral, 27, 0)                                                                                \
    X(LogicalLiteral, 28, 0)                                                                             \
    X(ResultRef, 29, 0)                                                                                  \
    X(Copy, 30, 0)                                                                                       \
    X(Return, 31, 0)                                                                                     \
    X(Assign, 32, 0)                                                                                     \
    X(If, 33, 0)                                                                                         \
    X(Else, 34, 0)                                                                                       \
    X(EndIf, 35, 0)                                                                                      \
    X(DoCase, 36, 0)                                                                                     \
    X(Case, 37, 0)                                                                                       \
    X(EndCase, 39, 0)                                                                                    \
    X(DoWhile, 40, 0)                                                                                    \
    X(EndDo, 41, 0)                                                                                      \
    X(For, 42, 0)                                                                                        \
    X(EndFor, 43, 0)                                                                                     \
    X(To, 44, 0)                                                                                         \
    X(Step, 45, 0)                                                                                       \
    X(Label, 46, 0)                                                                                      \
    X(LabelWhile, 47, 0)                                                                                 \
    X(LabelFor, 48, 0)                                                                                   \
    X(Loop, 49, 0)                                                                                       \
    X(Exit, 50, 0)                                                                                       \
    X(GoTo, 52, 0)                                                                                       \
    X(Set, 53, 6)                                                                                        \
    X(EndOfStatement, 54, 0)                                                                             \
    X(AppendAssign, 60, 0) /* internal: "v = v + text" fused for amortised appends */

enum class LexemeKind : std::uint8_t {
#define QMX_KIND_ENUM(name, code, prio) name = code,
    QMX_LEXEME_KINDS(QMX_KIND_ENUM)
#undef QMX_KIND_ENUM
};

// "none yet": the last-kind field of the lexer starts with this code.
inline constexpr LexemeKind kNoLexeme = LexemeKind::Copy;

// Priority of a kind in the precedence pass.
int Priority(LexemeKind kind);
// The kind's name, for diagnostics and tests.
const char* KindName(LexemeKind kind);

inline bool IsOperandKind(LexemeKind k) {
    return k == LexemeKind::Variable || k == LexemeKind::Number || k == LexemeKind::String ||
           k == LexemeKind::DateLiteral || k == LexemeKind::LogicalLiteral;
}
inline bool IsBinaryOperator(LexemeKind k) { return static_cast<int>(k) <= 14; }
inline bool IsComparison(LexemeKind k) { return static_cast<int>(k) <= 5; }

struct TLexeme {
    LexemeKind Kind = LexemeKind::EndOfStatement;
    std::string LoopVariable; // for a For lexeme: the loop variable's name
    std::int32_t Position = 0; // 1-based position in the text
    std::int32_t Line = 0;
    std::int32_t Index = 0;        // function row, procedure, variable, option, depth or flag
    std::int32_t ResultNumber = 0; // for a result reference: the operation's 1-based number
    std::int32_t Separators = 0;   // commas counted for a call
    std::uint8_t HasArguments = 1;
    std::string Text;
};

} // namespace quillmox
