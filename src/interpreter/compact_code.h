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
#include <vector>

namespace quillmox {

class TVars;

// Every instruction once; the comment says what it does with its fields
// (a, b = operands, dst = where the value goes, target = instruction index of a jump).
#define QMX_COMPACT_OPS(X)                                                                                   \
    X(Copy)            /* *dst = *a */                                                                       \
    X(Add)             /* *dst = *a + *b (dst may be a variable: "v = x + y" done in one step) */            \
    X(Subtract)        /* *dst = *a - *b (the same) */                                                       \
    X(Multiply)        /* *dst = *a * *b (the same) */                                                       \
    X(Divide)          /* *dst = *a / *b (the same) */                                                       \
    X(AppendTo)        /* *dst = *dst + *b, texts appended in place */                                       \
    X(Percent)         /* *dst = *a % *b */                                                                  \
    X(Power)           /* *dst = *a ^ *b */                                                                  \
    X(Bitwise)         /* *dst = *a AND / OR / XOR *b */                                                     \
    X(Compare)         /* *dst = *a kind *b (index: the outcomes that hold, see ComparisonMask) */           \
    X(CompareBranch)   /* *a kind *b; on false jump to target */                                             \
    X(Branch)          /* on *a not true jump to target */                                                   \
    X(Jump)            /* jump forward to target */                                                          \
    X(JumpBack)        /* jump back to target (a loop's end): looks at the stop flag */                      \
    X(Assign)          /* *dst = *a (a variable) */                                                          \
    X(Return)          /* the run ends with *a */                                                            \
    X(ReturnArithmetic) /* the run ends with *a kind *b, kind one of + - * / ("RETURN x op y") */           \
    X(EndRun)          /* the run ends with no value (a procedure header in a text) */                       \
    X(CallInPlace)     /* *dst = one-argument built-in `index` reading *a where it is */                     \
    X(CallMod)         /* *dst = MOD(*a, *b): whole numbers at once, others as CallSmall */                  \
    X(CallModConstant) /* CallMod by a whole literal: divisor = its magnitude, with its multiplier */        \
    X(CallSmall)       /* *dst = built-in `index` with its few arguments copied side by side */              \
    X(CallBuiltin)     /* *dst = built-in `index` through the argument slots */                              \
    X(Output)          /* "?": the arguments' text is written; *dst = that text */                           \
    X(CallProcedure)   /* *dst = procedure `index` of the registry */                                        \
    X(SetDecimals)     /* SET DECIMALS TO *a */                                                              \
    X(ForEnter)        /* a FOR loop entered from above: limit test of *dst against *a, step *b; */          \
                       /* done: jump to target */                                                            \
    X(ForStepUp)       /* ForStep with number literals as limit and step, the step above 0 */                \
    X(ForStepDown)     /* the same with the step below 0 */                                                  \
    X(ForSumUp)        /* ForStepUp of a loop whose body is one AppendTo (the instruction before, */         \
                       /* adding to another variable): the passes run here with both numbers held */        \
    X(ForStep)         /* a FOR loop's end: step *dst by *b, test against *a; not done: jump back */         \
                       /* to target */                                                                       \
    X(ForHead)         /* a FOR head whose limit or step is computed: step when the flag in */               \
                       /* slot `index` is set, then test; done: clear the flag, jump to target */            \
    X(ForRestart)      /* entering such a loop from above: clear the flag in slot `index` */                 \
    X(ForContinue)     /* such a loop's end or LOOP: set the flag in slot `index`, jump back to target */    \
    X(End)             /* past the last instruction: the run ends with the last computed value */

enum class CompactOp : std::uint8_t {
#define QMX_COMPACT_ENUM(name) name,
    QMX_COMPACT_OPS(QMX_COMPACT_ENUM)
#undef QMX_COMPACT_ENUM
};

struct CompactInstruction {
    const void* handler = nullptr; // the dispatch loop's label for op (direct threading)
    CompactOp op = CompactOp::End;
    LexemeKind kind = LexemeKind::Copy; // the operator or comparison
    std::uint16_t argCount = 0;
    std::int32_t target = 0;
    std::int32_t index = 0;  // function row, procedure number or flag slot
    std::int32_t line = 0;
    std::uint32_t divisor = 0; // CallModConstant: the divisor's magnitude (see divisorMultiplier)
    const Value* a = nullptr;
    const Value* b = nullptr;
    Value* dst = nullptr;
    union {
        const Value* const* args = nullptr; // call arguments, argCount of them
        Value* flag;                        // ForHead, ForRestart, ForContinue: the loop's flag slot
    };
    union {
        ComputeFn compute = nullptr;          // a built-in's computation, for the direct calls
        const CompactInstruction* jumpTo;     // a jump's target instruction (target's address)
    };
    std::uint64_t divisorMultiplier = 0; // CallModConstant: see RemainderMultiplier
};

// The outcomes of a three-way comparison (bit 0: less, bit 1: equal, bit 2: greater) under
// which the comparison `kind` holds.
int ComparisonMask(LexemeKind kind);

// The translation of one list of operations, bound to one variable store.
class CompactCode {
public:
    CompactCode() = default;
    // Operands point into the vectors below: a copy would point into the original.
    CompactCode(const CompactCode&) = delete;
    CompactCode& operator=(const CompactCode&) = delete;
    CompactCode(CompactCode&&) noexcept = default;
    CompactCode& operator=(CompactCode&&) noexcept = default;

    std::vector<CompactInstruction> instructions; // ends with End
    // Result slots, one per operation, and the constants the operands point at.
    std::vector<Value> resultSlots;
    std::vector<Value> constants;
    std::vector<const Value*> argPointers;
    // The slots a call inside the code can overwrite while this run still needs them (results
    // kept across a call, loop flags): a procedure calling itself saves them.
    std::vector<int> slotsKeptAcrossCalls;
    // The dispatch labels were filled in by the executor.
    bool linked = false;
};

// True when running the operations once repeats something (a loop): worth translating.
bool HasLoops(const std::vector<TOperInfo>& operations);

// Translates operations that run on store. The store must not gain variables while the code is
// in use (operands point into it).
CompactCode TranslateOperations(const std::vector<TOperInfo>& operations, TVars& store);

} // namespace quillmox
