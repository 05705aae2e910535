// Lexeme kinds (also the kinds of compiled operations) and the lexeme record.
#pragma once

#include <cstdint>
#include <string>

namespace quillmox {

// Every kind once: name, code, precedence-pass priority, role, flow. The role says how the
// precedence pass and the building pass treat the kind: Compare and Binary take two operands and
// give a result; Other kinds are handled one by one. The flow says what the kind does as an
// operation: Op runs and goes on with the next one; Jump goes to Target (For when its loop is
// done); Branch tests the condition R and jumps to Target when it does not hold; NotOp kinds are
// lexemes or operands only and never compiled into an operation.
//
// The comment on each line says what the kind means as a compiled operation (TOperInfo):
//   L = Left, R = Right, Args = call arguments, Index (see the accessors of TOperInfo),
//   Target = 0-based operation index a jump goes to ("past X" = the operation after X).
#define QMX_LEXEME_KINDS(X)                                                                                  \
    X(Equal, 0, 7, Compare, Op)           /* L = R: logical result */                                        \
    X(Less, 1, 7, Compare, Op)            /* L < R */                                                        \
    X(Greater, 2, 7, Compare, Op)         /* L > R */                                                        \
    X(LessEqual, 3, 7, Compare, Op)       /* L <= R */                                                       \
    X(GreaterEqual, 4, 7, Compare, Op)    /* L >= R */                                                       \
    X(NotEqual, 5, 7, Compare, Op)        /* L <> R (also written != ) */                                    \
    X(Plus, 6, 4, Binary, Op)             /* L + R: numbers, texts, dates */                                 \
    X(Minus, 7, 4, Binary, Op)            /* L - R */                                                        \
    X(Times, 8, 5, Binary, Op)            /* L * R */                                                        \
    X(Divide, 9, 5, Binary, Op)           /* L / R */                                                        \
    X(Power, 10, 6, Binary, Op)           /* L ^ R (also written **) */                                      \
    X(Percent, 11, 6, Binary, Op)         /* L % R: R percent of L */                                        \
    X(And, 12, 5, Binary, Op)             /* L AND R: logical or bitwise */                                  \
    X(Or, 13, 4, Binary, Op)              /* L OR R */                                                       \
    X(Xor, 14, 4, Binary, Op)             /* L XOR R */                                                      \
    X(OpenParen, 16, 1, Other, NotOp)     /* lexeme only: "(" */                                             \
    X(CloseParen, 17, 2, Other, NotOp)    /* lexeme only: ")" */                                             \
    X(FunctionCall, 18, 6, Other, Op)     /* Args = arguments; Index = function row (or kOutputCall) */      \
    X(ProcedureCall, 19, 6, Other, Op)    /* Args = arguments; Index = procedure number */                   \
    X(ProcedureHeader, 20, 0, Other, Op)  /* PROCEDURE name: Name; Index = procedure; ends a run */          \
    X(Parameter, 21, 0, Other, Op)        /* PARAMETERS item: Name; Index = its variable */                  \
    X(Variable, 22, 0, Other, NotOp)      /* operand only: a variable (operand's VariableIndex) */           \
    X(Comma, 24, 0, Other, NotOp)         /* lexeme only: argument separator */                              \
    X(Number, 25, 0, Other, NotOp)        /* operand only: a number literal */                               \
    X(String, 26, 0, Other, NotOp)        /* operand only: a text literal */                                 \
    X(DateLiteral, 27, 0, Other, NotOp)   /* operand only: {dd.mm.yyyy} */                                   \
    X(LogicalLiteral, 28, 0, Other, NotOp) /* operand only: .T. / .F. (ON / OFF after SET) */                \
    X(ResultRef, 29, 0, Other, NotOp)     /* operand only: result of operation number ResultNumber */        \
    X(Copy, 30, 0, Other, Op)             /* result = L (a text that is one literal; loaded headers) */      \
    X(Return, 31, 0, Other, Op)           /* RETURN R: ends the run with R */                                \
    X(Assign, 32, 0, Other, Op)           /* Index flag 1: variable L := R; 0: expression L, no store */     \
    X(If, 33, 0, Other, Branch)           /* IF R: on false jump to Target (past ELSE or ENDIF) */           \
    X(Else, 34, 0, Other, Jump)           /* jump to Target (past ENDIF) */                                  \
    X(EndIf, 35, 0, Other, Op)            /* no-op marker */                                                 \
    X(DoCase, 36, 0, Other, Op)           /* no-op marker; Index = nesting depth */                          \
    X(Case, 37, 0, Other, Branch)         /* CASE R: on false jump to Target (next CASE or past ENDCASE) */  \
    X(EndCase, 39, 0, Other, Op)          /* no-op marker; Index = nesting depth */                          \
    X(DoWhile, 40, 0, Other, Branch)      /* DO WHILE R: on false jump to Target (past ENDDO) */             \
    X(EndDo, 41, 0, Other, Jump)          /* jump to Target (the loop's LabelWhile) */                       \
    X(For, 42, 0, Other, Jump)            /* FOR: L = limit, R = step, Index = loop variable; step the */    \
                                          /* variable after the first pass, jump to Target when done */      \
    X(EndFor, 43, 0, Other, Jump)         /* jump to Target (the loop's For) */                              \
    X(To, 44, 0, Other, NotOp)            /* lexeme only: TO of FOR */                                       \
    X(Step, 45, 0, Other, NotOp)          /* lexeme only: STEP of FOR */                                     \
    X(Label, 46, 0, Other, Op)            /* no-op: where the previous CASE's false jump lands */            \
    X(LabelWhile, 47, 0, Other, Op)       /* no-op: head of a DO WHILE loop */                               \
    X(LabelFor, 48, 0, Other, Op)         /* entering a FOR loop: Index = 1-based number of its For, */      \
                                          /* whose iteration count starts afresh */                          \
    X(Loop, 49, 0, Other, Jump)           /* LOOP: jump to Target (the loop's head) */                       \
    X(Exit, 50, 0, Other, Jump)           /* EXIT: jump to Target (past the loop's end) */                   \
    X(GoTo, 52, 0, Other, Jump)           /* end of a CASE branch: jump to Target (past ENDCASE) */          \
    X(Set, 53, 6, Other, Op)              /* SET option TO Args[0]; Index = option row */                    \
    X(EndOfStatement, 54, 0, Other, NotOp) /* lexeme only; as an operand: an empty slot */                   \
    X(Negate, 56, 6, Other, NotOp)        /* lexeme only: a sign "-" before an operand; built as 0 - x */    \
    X(UnaryPlus, 57, 6, Other, NotOp)     /* lexeme only: a sign "+" before an operand; built as 0 + x */    \
    X(PercentSign, 58, 0, Other, NotOp)   /* lexeme only: "%" after an operand; x / 100, or of the left */   \
                                          /* operand of + and -: a + b% is a + a * b / 100             */    \
    X(AppendAssign, 60, 0, Other, Op)     /* built from Plus + Assign of one variable L: L := L + R, */      \
                                     /* appending in place; the Assign after it is skipped         */

// The case labels of every kind whose flow is NotOp, for the switches over operations.
#define QMX_CASE_IF_Op(name)
#define QMX_CASE_IF_Jump(name)
#define QMX_CASE_IF_Branch(name)
#define QMX_CASE_IF_NotOp(name) case LexemeKind::name:
#define QMX_NOT_OPERATION_CASE(name, code, prio, role, flow) QMX_CASE_IF_##flow(name)
#define QMX_NOT_OPERATION_CASES QMX_LEXEME_KINDS(QMX_NOT_OPERATION_CASE)

enum class LexemeKind : std::uint8_t {
#define QMX_KIND_ENUM(name, code, prio, role, flow) name = code,
    QMX_LEXEME_KINDS(QMX_KIND_ENUM)
#undef QMX_KIND_ENUM
};

// "none yet": the last-kind field of the lexer starts with this kind.
inline constexpr LexemeKind kNoLexeme = LexemeKind::Copy;

// Priority of a kind in the precedence pass.
int Priority(LexemeKind kind);
// The kind's name, for diagnostics and tests.
const char* KindName(LexemeKind kind);
// The six comparisons.
bool IsComparison(LexemeKind kind);
// Every kind that takes a left and a right operand: the comparisons and the arithmetic and
// logical operators.
bool IsBinaryOperator(LexemeKind kind);
// Operations that go to their Target: the jumps and the branches.
bool JumpsToTarget(LexemeKind kind);
// Operations that test a condition (their R) and jump to their Target when it does not hold.
bool IsBranch(LexemeKind kind);

inline bool IsOperandKind(LexemeKind k) {
    return k == LexemeKind::Variable || k == LexemeKind::Number || k == LexemeKind::String ||
           k == LexemeKind::DateLiteral || k == LexemeKind::LogicalLiteral;
}

struct TLexeme {
    LexemeKind Kind = LexemeKind::EndOfStatement;
    std::string LoopVariable;  // for a For lexeme: the loop variable's name
    std::int32_t Position = 0; // 1-based position in the text
    std::int32_t Line = 0;
    std::int32_t Index = 0;        // becomes the operation's Index (see TOperInfo)
    std::int32_t ResultNumber = 0; // for a result reference: the operation's 1-based number
    std::int32_t Separators = 0;   // commas counted for a call
    std::uint8_t HasArguments = 1;
    std::int32_t Depth = 0; // brackets open around the lexeme within its statement
    std::string Text;
};

} // namespace quillmox
