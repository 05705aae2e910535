// The executor's loop over compact code: one dispatch per instruction, operands read where they
// are, numbers computed in place.
#include "interpreter/compact_code.h"
#include "interpreter/executor.h"
#include "interpreter/executor_shortcuts.h"

#include "base/errors.h"
#include "functions/computations.h"
#include "functions/output_text.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"

#include <atomic>
#include <cmath>

// Direct threading (each instruction holds its handler's address) where the compiler has
// labels as values; a switch elsewhere.
#ifndef QMX_DIRECT_THREADING
#if defined(__GNUC__) || defined(__clang__)
#define QMX_DIRECT_THREADING 1
#else
#define QMX_DIRECT_THREADING 0
#endif
#endif

namespace quillmox {
namespace {

const Value kEmptyValue;
const Value kTrueValue = Value::Logical(true);
const Value kFalseValue = Value::Logical(false);

// a op b for two reals, op one of + - *.
constexpr double RealArithmetic(LexemeKind kind, double a, double b) {
    return kind == LexemeKind::Plus ? a + b : kind == LexemeKind::Minus ? a - b : a * b;
}

// Work kept out of the executor's loop, whose registers are better spent on the instructions
// that run often. GCC would otherwise pass the values' parts in registers and on the stack,
// and a loop that moves its stack pointer around a call gives up a register for a frame pointer.
#if defined(__GNUC__) && !defined(__clang__)
#define QMX_OUT_OF_LOOP [[gnu::noipa]]
#elif defined(__clang__)
#define QMX_OUT_OF_LOOP [[gnu::noinline]]
#else
#define QMX_OUT_OF_LOOP
#endif

// The cases of + - * / other than two reals.
QMX_OUT_OF_LOOP void OtherArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& dst) {
    ComputeArithmetic(kind, l, r, dst);
}

// dst = l op r for one of + - * / known when compiling the handler.
template <LexemeKind kKind> inline void ArithmeticInto(const Value& l, const Value& r, Value& dst) {
    // The commonest case first: two reals, the kind number literals and most results have.
    if (l.kind() == ValueKind::Real && r.kind() == ValueKind::Real) {
        if constexpr (kKind == LexemeKind::Divide) {
            if (r.realRaw() != 0) { // a division by zero is the operator table's to refuse
                const double res = l.realRaw() / r.realRaw();
                if (std::isfinite(res)) {
                    dst.setReal(res);
                    return;
                }
            }
        } else {
            const double res = RealArithmetic(kKind, l.realRaw(), r.realRaw());
            if (std::isfinite(res)) {
                dst.setReal(res);
                return;
            }
        }
    }
    OtherArithmetic(kKind, l, r, dst);
}

// A built-in given two arguments side by side.
QMX_OUT_OF_LOOP Value CallWithTwo(ComputeFn compute, TSession& session, const Value& a, const Value& b) {
    Value arguments[2] = {a, b};
    CallContext ctx{session, 2};
    return compute(ctx, arguments);
}

// Whether a three-way comparison's outcome (negative, zero or positive) is among those in mask
// (see ComparisonMask).
inline bool Holds(int mask, int outcome) {
    const int sign = (outcome > 0) - (outcome < 0);
    return (mask >> (sign + 1)) & 1;
}

} // namespace

Value Executor::RunCompact(CompactCode& code, ExecFrame& frame) {
    if (frame.SlotsWritten > 0) frame.ResetSlots();
    const CompactInstruction* ip = code.instructions.data();
    // The last computed value, the run's result when it ends without RETURN. It points at the
    // value where it lies; the frame holds a copy when that place is about to change otherwise.
    const Value* last = &kEmptyValue;
    // Every loop pass looks at the stop flag: one load of a line no one writes until a stop,
    // cheaper than counting operations in a variable the loop carries.
    const std::atomic<bool>& stopRequested = session_.StopRequested;
    auto holdLast = [&](const Value* changing) {
        if (last == changing) {
            frame.Held = *last;
            last = &frame.Held;
        }
    };
    auto lookAtStop = [&] {
        if (stopRequested.load(std::memory_order_relaxed)) ThrowStopped();
    };
    auto loadSlots = [&](const CompactInstruction& in) {
        frame.LoadSlots(in.argCount, [&](int i) -> const Value& { return *in.args[i]; });
    };

#if QMX_DIRECT_THREADING
    static const void* const kHandlers[] = {
#define QMX_COMPACT_LABEL(name, flow) &&op_##name,
        QMX_COMPACT_OPS(QMX_COMPACT_LABEL)
#undef QMX_COMPACT_LABEL
    };
    if (!code.linked) {
        for (CompactInstruction& in : code.instructions)
            in.handler = kHandlers[static_cast<int>(in.op)];
        code.linked = true;
    }
#define QMX_OP(name) op_##name:
#define QMX_DISPATCH() goto * ip->handler
#else
#define QMX_OP(name) case CompactOp::name:
#define QMX_DISPATCH() goto dispatch
#endif
#define QMX_NEXT()                                                                                           \
    {                                                                                                        \
        ++ip;                                                                                                \
        QMX_DISPATCH();                                                                                      \
    }
#define QMX_JUMP(to)                                                                                         \
    {                                                                                                        \
        ip = (to);                                                                                           \
        QMX_DISPATCH();                                                                                      \
    }

    // A failure names the line of the instruction that failed (an outer run leaves it).
    try {
#if QMX_DIRECT_THREADING
    QMX_DISPATCH();
#else
dispatch:
    switch (ip->op) {
#endif
    QMX_OP(Copy) {
        *ip->dst = *ip->a;
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Add) {
        ArithmeticInto<LexemeKind::Plus>(*ip->a, *ip->b, *ip->dst);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Subtract) {
        ArithmeticInto<LexemeKind::Minus>(*ip->a, *ip->b, *ip->dst);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Multiply) {
        ArithmeticInto<LexemeKind::Times>(*ip->a, *ip->b, *ip->dst);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Divide) {
        ArithmeticInto<LexemeKind::Divide>(*ip->a, *ip->b, *ip->dst);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(AppendTo) {
        Value& target = *ip->dst;
        const Value& tail = *ip->b;
        if (target.kind() == ValueKind::Real && tail.kind() == ValueKind::Real) {
            const double sum = target.realRaw() + tail.realRaw();
            if (std::isfinite(sum)) {
                target.replaceReal(sum);
                last = &target;
                QMX_NEXT();
            }
        }
        if (target.isText() && (tail.isText() || tail.isEmpty()) && &tail != &target)
            target.appendText(tail.text()); // in place: nothing here holds a second reference
        else
            ArithmeticInto<LexemeKind::Plus>(target, tail, target);
        last = &target;
        QMX_NEXT();
    }
    QMX_OP(AddMoving) {
        // The left side is this code's own result slot, read by nothing else.
        Value& left = *const_cast<Value*>(ip->a);
        const Value& right = *ip->b;
        if (left.isText() && (right.isText() || right.isEmpty()) && &right != &left && &right != ip->dst) {
            {
                Value text = std::move(left);
                text.appendText(right.text());
                *ip->dst = std::move(text);
            }
            last = ip->dst;
            QMX_NEXT();
        }
        ArithmeticInto<LexemeKind::Plus>(left, right, *ip->dst);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Percent) {
        *ip->dst = Percent(*ip->a, *ip->b);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Power) {
        *ip->dst = Power(*ip->a, *ip->b);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Bitwise) {
        if (ip->a->kind() == ValueKind::Logical && ip->b->kind() == ValueKind::Logical) {
            const bool l = ip->a->logicalRaw(), r = ip->b->logicalRaw();
            *ip->dst = Value::Logical(ip->kind == LexemeKind::And  ? l && r
                                      : ip->kind == LexemeKind::Or ? l || r
                                                                   : l != r);
            last = ip->dst;
            QMX_NEXT();
        }
        const BitOp op = ip->kind == LexemeKind::And  ? BitOp::And
                         : ip->kind == LexemeKind::Or ? BitOp::Or
                                                      : BitOp::Xor;
        *ip->dst = Bitwise(op, *ip->a, *ip->b);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Compare) {
        *ip->dst = Value::Logical(Holds(ip->index, FastCompare(*ip->a, *ip->b)));
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(CompareBranch) {
        // Nothing reads the comparison's own value but the run's result.
        if (Holds(ip->index, FastCompare(*ip->a, *ip->b))) {
            last = &kTrueValue;
            QMX_NEXT();
        }
        last = &kFalseValue;
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(Branch) {
        if (ConditionHolds(*ip->a)) QMX_NEXT();
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(Jump) {
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(JumpBack) {
        lookAtStop();
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(Assign) {
        *ip->dst = *ip->a;
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Return) {
        return *ip->a;
    }
    QMX_OP(ReturnArithmetic) {
        const Value &l = *ip->a, &r = *ip->b;
        if (l.kind() == ValueKind::Real && r.kind() == ValueKind::Real && ip->kind != LexemeKind::Divide) {
            const double res = RealArithmetic(ip->kind, l.realRaw(), r.realRaw());
            if (std::isfinite(res)) return Value::Real(res);
        }
        Value result;
        OtherArithmetic(ip->kind, l, r, result);
        return result;
    }
    QMX_OP(EndRun) {
        return Value();
    }
    QMX_OP(CallInPlace) {
        CallContext ctx{session_, 1};
        *ip->dst = ip->compute(ctx, ip->a);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(CallMod) {
    callMod:
        double remainder;
        if (WholeRemainder(*ip->a, *ip->b, remainder)) {
            ip->dst->setReal(remainder);
            last = ip->dst;
            QMX_NEXT();
        }
        // The general MOD (a and b: args may hold the multiplier).
        *ip->dst = CallWithTwo(ip->compute, session_, *ip->a, *ip->b);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(CallModConstant) {
        double remainder;
        if (RemainderByConstant(*ip->a, ip->divisor, ip->divisorMultiplier, remainder)) {
            ip->dst->setReal(remainder);
            last = ip->dst;
            QMX_NEXT();
        }
        goto callMod;
    }
    QMX_OP(CallSmall) {
        // Locals with destructors end before the dispatch: a computed goto may not leave their scope.
        {
            Value arguments[3];
            for (int i = 0; i < ip->argCount; ++i)
                arguments[i] = *ip->args[i];
            CallContext ctx{session_, ip->argCount};
            *ip->dst = ip->compute(ctx, arguments);
        }
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(CallBuiltin) {
        loadSlots(*ip);
        CallContext ctx{session_, ip->argCount};
        *ip->dst = CallFunction(ip->index, ctx, frame.Slots.data());
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(Output) {
        loadSlots(*ip);
        {
            std::string line = ValueListText(frame.Slots.data(), ip->argCount, session_.LanguageCode);
            if (OutputSink) {
                OutputSink(line);
                *ip->dst = Value::Text(std::move(line));
            } else {
                *ip->dst = Value::Text(line);
                OutputLines.push_back(std::move(line));
            }
        }
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(CallProcedure) {
        *ip->dst = session_.procedures().CallProcedure(ip->index, ip->args, ip->argCount, session_);
        last = ip->dst;
        QMX_NEXT();
    }
    QMX_OP(SetDecimals) {
        const int decimals = ip->a->asWhole() & 0xFF;
        session_.Decimals = decimals;
        Decimals = decimals;
        QMX_NEXT();
    }
    QMX_OP(ForEnter) {
        bool done;
        if (!StepRealForLoop(*ip->dst, *ip->a, *ip->b, false, session_.LanguageCode, ip->line, done))
            done = StepForLoop(*ip->dst, *ip->a, *ip->b, false, session_.LanguageCode, ip->line);
        if (done) QMX_JUMP(ip->jumpTo);
        QMX_NEXT();
    }
    // A stepped value within the (finite) limit is finite itself: only the last step, out of
    // the limit, is checked for an overflow.
#define QMX_FOR_STEP_CONSTANT(name, within)                                                                  \
    QMX_OP(name) {                                                                                           \
        lookAtStop();                                                                                        \
        Value& v = *ip->dst;                                                                                 \
        if (v.kind() == ValueKind::Real) {                                                                   \
            const double x = v.realRaw() + ip->b->realRaw();                                                 \
            if (x within ip->a->realRaw()) {                                                                 \
                holdLast(&v);                                                                                \
                v.replaceReal(x);                                                                            \
                QMX_JUMP(ip->jumpTo);                                                                        \
            }                                                                                                \
            if (std::isfinite(x)) {                                                                          \
                holdLast(&v);                                                                                \
                v.replaceReal(x);                                                                            \
                QMX_NEXT();                                                                                  \
            }                                                                                                \
        }                                                                                                    \
        goto forStep;                                                                                        \
    }
    QMX_FOR_STEP_CONSTANT(ForStepUp, <=)
    QMX_FOR_STEP_CONSTANT(ForStepDown, >=)
#undef QMX_FOR_STEP_CONSTANT
    // A limit read on every pass (a variable, or computed once) may be any value: a real one
    // (whatever its size) is tested as the general step tests it, anything else goes there.
#define QMX_FOR_STEP_TO(name, beyond)                                                                        \
    QMX_OP(name) {                                                                                           \
        lookAtStop();                                                                                        \
        Value& v = *ip->dst;                                                                                 \
        if (v.kind() == ValueKind::Real && ip->a->kind() == ValueKind::Real) {                               \
            const double x = v.realRaw() + ip->b->realRaw();                                                 \
            if (std::isfinite(x)) {                                                                          \
                holdLast(&v);                                                                                \
                v.replaceReal(x);                                                                            \
                if (!(x beyond ip->a->realRaw())) QMX_JUMP(ip->jumpTo);                                      \
                if (ip->flag) last = ip->flag;                                                               \
                QMX_NEXT();                                                                                  \
            }                                                                                                \
        }                                                                                                    \
        goto forStep;                                                                                        \
    }
    QMX_FOR_STEP_TO(ForStepUpTo, >)
    QMX_FOR_STEP_TO(ForStepDownTo, <)
#undef QMX_FOR_STEP_TO
    QMX_OP(ForStep) {
        lookAtStop();
    forStep:
        Value& v = *ip->dst;
        holdLast(&v);
        bool done;
        if (!StepRealForLoop(v, *ip->a, *ip->b, true, session_.LanguageCode, ip->line, done))
            done = StepForLoop(v, *ip->a, *ip->b, true, session_.LanguageCode, ip->line);
        if (done) {
            if (ip->flag) last = ip->flag; // the limit computed once is the last value
            QMX_NEXT();
        }
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(ForHead) {
        Value& flag = *ip->flag;
        const bool stepping = flag.logicalRaw();
        Value& v = *ip->dst;
        if (stepping) holdLast(&v);
        bool done;
        if (!StepRealForLoop(v, *ip->a, *ip->b, stepping, session_.LanguageCode, ip->line, done))
            done = StepForLoop(v, *ip->a, *ip->b, stepping, session_.LanguageCode, ip->line);
        if (done) {
            flag = kFalseValue;
            QMX_JUMP(ip->jumpTo);
        }
        QMX_NEXT();
    }
    QMX_OP(ForRestart) {
        *ip->flag = kFalseValue;
        QMX_NEXT();
    }
    QMX_OP(ForContinue) {
        lookAtStop();
        *ip->flag = kTrueValue;
        QMX_JUMP(ip->jumpTo);
    }
    QMX_OP(End) {
        return *last;
    }
#if !QMX_DIRECT_THREADING
}
return *last;
#endif
    } catch (ERunError& error) {
        error.setLine(ip->line);
        throw;
    }
#undef QMX_OP
#undef QMX_DISPATCH
#undef QMX_NEXT
#undef QMX_JUMP
}

} // namespace quillmox
