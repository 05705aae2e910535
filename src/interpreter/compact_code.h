// Compact code: compiled operations translated once, after compilation, into instructions whose
// operands are direct pointers (variables, constants, result slots), with the common sequences
// fused (compare-and-branch, FOR step-test-branch, "v = v op x" in place, cheap built-in calls).
// The executor runs it in a loop of its own (Executor::RunCompact).
#pragma once

#include "base/value.h"
#include "functions/function_table.h"
#include "interpreter/lexeme.h"
#include "interpreter/operations.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace quillmox {

class TVars;

// Every instruction once, with how it goes on: Next (the following instruction), Jump (it may
// go to jumpTo instead), Flag (as Next, using the loop flag slot `flag`), FlagJump (both), Ends
// (the run ends with it). The comment says what it does with its fields (a, b = operands, dst =
// where the value goes, target = the instruction jumpTo points at).
#define QMX_COMPACT_OPS(X)                                                                                   \
    X(Copy, Next)               /* *dst = *a */                                                              \
    X(Add, Next)                /* *dst = *a + *b (dst may be a variable: "v = x + y" in one step) */        \
    X(Subtract, Next)           /* *dst = *a - *b (the same) */                                              \
    X(Multiply, Next)           /* *dst = *a * *b (the same) */                                              \
    X(Divide, Next)             /* *dst = *a / *b (the same) */                                              \
    X(AppendTo, Next)           /* *dst = *dst + *b, texts appended in place */                              \
    X(AddMoving, Next)          /* *dst = *a + *b where a is a result slot read here only: a text in it */   \
                                /* is moved to dst and appended to there */                                  \
    X(Percent, Next)            /* *dst = *a % *b */                                                         \
    X(Power, Next)              /* *dst = *a ^ *b */                                                         \
    X(Bitwise, Next)            /* *dst = *a AND / OR / XOR *b */                                            \
    X(Compare, Next)            /* *dst = *a kind *b (index: the outcomes that hold, see ComparisonMask) */  \
    X(CompareBranch, Jump)      /* *a kind *b; on false jump to target */                                    \
    X(Branch, Jump)             /* on *a not true jump to target */                                          \
    X(Jump, Jump)               /* jump forward to target */                                                 \
    X(JumpBack, Jump)           /* jump back to target (a loop's end): looks at the stop flag */             \
    X(Assign, Next)             /* *dst = *a (a variable) */                                                 \
    X(Return, Ends)             /* the run ends with *a */                                                   \
    X(ReturnArithmetic, Ends)   /* the run ends with *a kind *b, kind one of + - * / ("RETURN x op y") */    \
    X(EndRun, Ends)             /* the run ends with no value (a procedure header in a text) */              \
    X(CallInPlace, Next)        /* *dst = one-argument built-in `index` reading *a where it is */            \
    X(CallMod, Next)            /* *dst = MOD(*a, *b): whole numbers at once, others as CallSmall */         \
    X(CallModConstant, Next)    /* CallMod by a whole literal: divisor = its magnitude, with its */          \
                                /* multiplier */                                                             \
    X(CallSmall, Next)          /* *dst = built-in `index` with its few arguments copied side by side */     \
    X(CallBuiltin, Next)        /* *dst = built-in `index` through the argument slots */                     \
    X(Output, Next)             /* "?": the arguments' text is written; *dst = that text */                  \
    X(CallProcedure, Next)      /* *dst = procedure `index` of the registry */                               \
    X(SetDecimals, Next)        /* SET DECIMALS TO *a */                                                     \
    X(ForEnter, Jump)           /* a FOR loop entered from above: limit test of *dst against *a, step */     \
                                /* *b; done: jump to target */                                               \
    X(ForStepUp, Jump)          /* ForStep with number literals as limit and step, the step above 0 */       \
    X(ForStepDown, Jump)        /* the same with the step below 0 */                                         \
    X(ForStepUpTo, Jump)        /* ForStep with a number literal above 0 as step and a limit that is */      \
                                /* not a literal (flag as in ForStep) */                                     \
    X(ForStepDownTo, Jump)      /* the same with the step below 0 */                                         \
    X(ForStep, Jump)            /* a FOR loop's end: step *dst by *b, test against *a; not done: jump */     \
                                /* back to target; done: a limit computed once (flag) is the last value */   \
    X(ForHead, FlagJump)        /* a FOR head whose limit or step is computed: step when the flag in */      \
                                /* slot `index` is set, then test; done: clear the flag, jump to target */   \
    X(ForRestart, Flag)         /* entering such a loop from above: clear the flag in slot `index` */        \
    X(ForContinue, FlagJump)    /* such a loop's end or LOOP: set the flag in slot `index`, jump back */     \
                                /* to target */                                                              \
    X(End, Ends)                /* past the last instruction: the run ends with the last computed value */

enum class CompactOp : std::uint8_t {
#define QMX_COMPACT_ENUM(name, flow) name,
    QMX_COMPACT_OPS(QMX_COMPACT_ENUM)
#undef QMX_COMPACT_ENUM
};

// One instruction: 64 bytes, a cache line, however long the text (a text of a million lines
// holds a million of them).
struct CompactInstruction {
    const void* handler = nullptr; // the dispatch loop's label for op (direct threading)
    CompactOp op = CompactOp::End;
    LexemeKind kind = LexemeKind::Copy; // the operator or comparison
    std::uint16_t argCount = 0;
    std::int32_t index = 0; // function row, procedure number, comparison mask or flag slot
    std::int32_t line = 0;
    std::uint32_t divisor = 0; // CallModConstant: the divisor's magnitude
    const Value* a = nullptr;
    const Value* b = nullptr;
    Value* dst = nullptr;
    union {
        const Value* const* args = nullptr; // call arguments, argCount of them
        Value* flag;                        // ForHead, ForRestart, ForContinue: the loop's flag slot;
                                            // ForStep: the limit's last computing, or nullptr
        std::uint64_t divisorMultiplier;    // CallModConstant: see RemainderMultiplier
    };
    union {
        ComputeFn compute = nullptr;      // a built-in's computation, for the direct calls
        const CompactInstruction* jumpTo; // a jump's target instruction
    };
};
static_assert(sizeof(CompactInstruction) <= 64, "an instruction fits a cache line");

// How an instruction goes on (the second column of QMX_COMPACT_OPS).
enum class CompactFlow : std::uint8_t { Next, Jump, Flag, FlagJump, Ends };
CompactFlow FlowOf(CompactOp op);

// The outcomes of a three-way comparison (bit 0: less, bit 1: equal, bit 2: greater) under
// which the comparison `kind` holds.
int ComparisonMask(LexemeKind kind);

// The translation of one list of operations, bound to one variable store.
class CompactCode {
public:
    CompactCode() = default;
    // Operands point into the code's own storage: it stays where it was made.
    CompactCode(const CompactCode&) = delete;
    CompactCode& operator=(const CompactCode&) = delete;

    std::vector<CompactInstruction> instructions; // ends with End
    // What operands point at besides variables. The result slots (one per operation whose result
    // an operand reads, and one per FOR loop's flag), the constants and the calls' argument
    // pointers are sized once by the translation, before any pointer is taken, and never grow
    // beyond that: a translation without constants allocates none.
    std::vector<Value> resultSlots;
    Value unreadResult; // where every result that no operand reads goes
    std::vector<Value> constants;
    std::vector<const Value*> argPointers;
    // The slots a call inside the code can overwrite while this run still needs them (results
    // kept across a call, loop flags): a procedure calling itself saves them.
    std::vector<int> slotsKeptAcrossCalls;
    // The dispatch labels were filled in by the executor.
    bool linked = false;
};

// The translation's working room. One kept across translations (the procedures of a file, one
// after another) gives its storage to each in turn instead of allocating it again.
struct TranslationScratch {
    using ConstantKey = std::pair<int, std::uint64_t>; // a constant's kind and contents
    static constexpr std::size_t kFewConstants = 16;
    std::vector<int> first, readers, endOfLoop, headOnce, slotOf, targets, callsBefore;
    std::vector<bool> jumpedTo, steppedInPlace, kept;
    std::vector<std::pair<ConstantKey, const Value*>> fewConstants;
    std::map<ConstantKey, const Value*> moreConstants;
};

// Translates operations that run on store. Operands point at the store's variables, which stay
// where they are while the store lives (see TVars).
// The translation goes into code, whose earlier contents it replaces (keeping their storage).
void TranslateOperations(const std::vector<TOperInfo>& operations, TVars& store, CompactCode& code);
void TranslateOperations(const std::vector<TOperInfo>& operations, TVars& store, CompactCode& code,
                         TranslationScratch& scratch);

} // namespace quillmox
