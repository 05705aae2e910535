// The executor: runs a list of operations and gives the result.
#include "interpreter/executor.h"

#include "base/errors.h"
#include "base/messages.h"
#include "functions/function_table.h"
#include "functions/output_text.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"

#include <algorithm>
#include <cmath>

namespace quillmox {
namespace {

const Value kTrue = Value::Logical(true);
const Value kWholeZero = Value::Int32(0);

// The common numeric cases of + - * / without the general class table: two whole numbers of
// the 32-bit class (Int32, the kind whole results take) or two numbers of which one is real.
// Gives the same value and kind as Arithmetic; returns false for everything else, and for any
// result the general path has to judge (overflow, division by zero).
inline bool FastArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& out) {
    const ValueKind lk = l.kind(), rk = r.kind();
    if (lk == ValueKind::Int32 && rk == ValueKind::Int32) {
        const std::int64_t a = l.wholeRaw(), b = r.wholeRaw();
        std::int64_t res;
        switch (kind) {
        case LexemeKind::Plus:
            res = a + b;
            break;
        case LexemeKind::Minus:
            res = a - b;
            break;
        case LexemeKind::Times:
            res = a * b; // two 32-bit factors never overflow 64 bits
            break;
        default:
            return false;
        }
        // Beyond 32 bits the sum becomes real; the double of the exact result is what the
        // general path's real operation gives, as both round the exact value once.
        if (res >= INT32_MIN && res <= INT32_MAX)
            out = Value::Int32(static_cast<std::int32_t>(res));
        else
            out = Value::Real(static_cast<double>(res));
        return true;
    }
    double a, b;
    if (lk == ValueKind::Real) {
        a = l.realRaw();
        if (rk == ValueKind::Real)
            b = r.realRaw();
        else if (rk == ValueKind::Int32)
            b = static_cast<double>(r.wholeRaw());
        else
            return false;
    } else if (lk == ValueKind::Int32 && rk == ValueKind::Real) {
        a = static_cast<double>(l.wholeRaw());
        b = r.realRaw();
    } else {
        return false;
    }
    double res;
    switch (kind) {
    case LexemeKind::Plus:
        res = a + b;
        break;
    case LexemeKind::Minus:
        res = a - b;
        break;
    case LexemeKind::Times:
        res = a * b;
        break;
    default:
        return false;
    }
    if (!std::isfinite(res)) return false; // let the general path report the fault
    out.setReal(res);
    return true;
}

// True when a FOR step counts upwards (compares greater than the whole number 0).
inline bool StepsUp(const Value& step) {
    if (step.kind() == ValueKind::Real) return step.realRaw() > 0;
    return CompareValues(step, Value::Int32(0)) > 0;
}

// CompareValues for two numbers of the 32-bit whole class or real kind; the rest goes through it.
inline int FastCompare(const Value& l, const Value& r) {
    const ValueKind lk = l.kind(), rk = r.kind();
    if (lk == ValueKind::Real || lk == ValueKind::Int32) {
        if (rk == ValueKind::Real || rk == ValueKind::Int32) {
            if (lk == ValueKind::Int32 && rk == ValueKind::Int32) {
                const std::int64_t a = l.wholeRaw(), b = r.wholeRaw();
                return a < b ? -1 : (a > b ? 1 : 0);
            }
            const double a = lk == ValueKind::Real ? l.realRaw() : static_cast<double>(l.wholeRaw());
            const double b = rk == ValueKind::Real ? r.realRaw() : static_cast<double>(r.wholeRaw());
            return a < b ? -1 : (a > b ? 1 : 0);
        }
    }
    return CompareValues(l, r);
}

inline bool CompareResult(LexemeKind kind, int c) {
    switch (kind) {
    case LexemeKind::Equal:
        return c == 0;
    case LexemeKind::Less:
        return c < 0;
    case LexemeKind::Greater:
        return c > 0;
    case LexemeKind::LessEqual:
        return c <= 0;
    case LexemeKind::GreaterEqual:
        return c >= 0;
    default:
        return c != 0;
    }
}

// The test of IF, CASE and DO WHILE: the condition compared with .T. under the comparison rules.
inline bool ConditionHolds(const Value& condition) {
    if (condition.kind() == ValueKind::Logical) return condition.logicalRaw();
    return CompareValues(condition, kTrue) == 0;
}

ArithOp ArithOf(LexemeKind k) {
    switch (k) {
    case LexemeKind::Minus:
        return ArithOp::Subtract;
    case LexemeKind::Times:
        return ArithOp::Multiply;
    case LexemeKind::Divide:
        return ArithOp::Divide;
    default:
        return ArithOp::Add;
    }
}

constexpr unsigned kStopCheckInterval = 4096;

} // namespace

ExecFrame::ExecFrame() {
    for (int i = 0; i < kDefaultedSlots; ++i)
        Slots[static_cast<std::size_t>(i)] = kWholeZero;
}

void ExecFrame::Reset(std::size_t count) {
    if (Results.size() != count) {
        Results.assign(count, Value());
        Counters.assign(count, 0);
    } else {
        // A procedure's frame is reset on every call: release what the last run left, keep the storage.
        for (Value& v : Results)
            if (!v.isEmpty()) v = Value();
        std::fill(Counters.begin(), Counters.end(), 0);
    }
    // Every run starts with the slots of a fresh frame.
    for (int i = 0; i < SlotsWritten; ++i)
        Slots[static_cast<std::size_t>(i)] = i < kDefaultedSlots ? kWholeZero : Value();
    SlotsWritten = 0;
}

Value Executor::Run(const std::vector<TOperInfo>& operations) {
    ExecFrame frame;
    return Run(operations, frame);
}

Value Executor::Run(const std::vector<TOperInfo>& operations, ExecFrame& frame) {
    const int count = static_cast<int>(operations.size());
    frame.Reset(operations.size());
    Value acc;
    std::array<Value, kMaxCallArguments>& slots = frame.Slots;
    std::vector<Value>& results = frame.Results;
    auto value = [&](const TOperand& o) -> const Value& {
        switch (o.Kind) {
        case LexemeKind::ResultRef:
            return results[static_cast<std::size_t>(o.ResultNumber - 1)];
        case LexemeKind::Variable:
            return store_.ReadVariable(o.VariableIndex);
        default:
            return o.Constant;
        }
    };

    unsigned ticks = 0;
    int pos = 0;
    while (pos < count) {
        if (++ticks == kStopCheckInterval) {
            ticks = 0;
            if (session_.StopRequested.load(std::memory_order_relaxed)) ThrowStopped();
        }
        const TOperInfo& op = operations[static_cast<std::size_t>(pos)];
        switch (op.Kind) {
        case LexemeKind::ProcedureHeader:
            return Value();
        case LexemeKind::Plus:
        case LexemeKind::Minus:
        case LexemeKind::Times:
        case LexemeKind::Divide: {
            const Value& l = value(op.Left);
            const Value& r = value(op.Right);
            if (!FastArithmetic(op.Kind, l, r, acc)) acc = Arithmetic(ArithOf(op.Kind), l, r);
            break;
        }
        case LexemeKind::AppendAssign: {
            Value& target = store_.At(op.Left.VariableIndex);
            const Value& tail = value(op.Right);
            if (target.isText() && (tail.isText() || tail.isEmpty()) && &tail != &target) {
                // Drop the copies this loop holds so the variable owns its text alone.
                acc = Value();
                results[static_cast<std::size_t>(pos)] = Value();
                target.appendText(tail.text());
                acc = target;
                pos += 2; // the Assign that follows has been done here
                continue;
            }
            // Any other sum: the Plus and the Assign that follows, done in one step.
            if (!FastArithmetic(LexemeKind::Plus, target, tail, acc))
                acc = Arithmetic(ArithOp::Add, target, tail);
            results[static_cast<std::size_t>(pos)] = acc;
            target = acc;
            pos += 2;
            continue;
        }
        case LexemeKind::Percent:
            acc = Percent(value(op.Left), value(op.Right));
            break;
        case LexemeKind::Power:
            acc = Power(value(op.Left), value(op.Right));
            break;
        case LexemeKind::Equal:
        case LexemeKind::Less:
        case LexemeKind::Greater:
        case LexemeKind::LessEqual:
        case LexemeKind::GreaterEqual:
        case LexemeKind::NotEqual: {
            const bool holds = CompareResult(op.Kind, FastCompare(value(op.Left), value(op.Right)));
            acc = Value::Logical(holds);
            results[static_cast<std::size_t>(pos)] = acc;
            // A comparison that is the condition of the IF, CASE or DO WHILE right after it
            // branches at once (what that operation would do with this result).
            if (pos + 1 < count) {
                const TOperInfo& next = operations[static_cast<std::size_t>(pos + 1)];
                if ((next.Kind == LexemeKind::If || next.Kind == LexemeKind::DoWhile ||
                     next.Kind == LexemeKind::Case) &&
                    next.Right.Kind == LexemeKind::ResultRef && next.Right.ResultNumber == pos + 1) {
                    pos = holds ? pos + 2 : next.Target;
                    continue;
                }
            }
            ++pos;
            continue;
        }
        case LexemeKind::And:
            acc = Bitwise(BitOp::And, value(op.Left), value(op.Right));
            break;
        case LexemeKind::Or:
            acc = Bitwise(BitOp::Or, value(op.Left), value(op.Right));
            break;
        case LexemeKind::Xor:
            acc = Bitwise(BitOp::Xor, value(op.Left), value(op.Right));
            break;
        case LexemeKind::FunctionCall:
        case LexemeKind::ProcedureCall: {
            const int argc = op.ArgCount;
            for (int i = 0; i < argc; ++i)
                slots[static_cast<std::size_t>(i)] = value(op.Args[static_cast<std::size_t>(i)]);
            // Slots past the arguments hold 0 again (only those an earlier call wrote).
            for (int i = argc; i < frame.SlotsWritten && i < ExecFrame::kDefaultedSlots; ++i)
                slots[static_cast<std::size_t>(i)] = kWholeZero;
            // Slots past the defaulted ones are not cleared within a run: they stay counted.
            frame.SlotsWritten =
                frame.SlotsWritten > ExecFrame::kDefaultedSlots ? std::max(frame.SlotsWritten, argc) : argc;
            if (op.Kind == LexemeKind::ProcedureCall) {
                acc = session_.procedures().CallProcedure(op.ProcedureNumber(), slots.data(), argc, session_);
            } else if (op.FunctionRow() == kOutputCall) {
                std::string line = ValueListText(slots.data(), argc);
                if (OutputSink) {
                    OutputSink(line);
                    acc = Value::Text(std::move(line));
                } else {
                    acc = Value::Text(line);
                    OutputLines.push_back(std::move(line));
                }
            } else {
                CallContext ctx{session_, argc};
                acc = CallFunction(op.FunctionRow(), ctx, slots.data());
            }
            break;
        }
        case LexemeKind::Return:
            return value(op.Right);
        case LexemeKind::Assign:
            if (op.StoresValue()) {
                acc = value(op.Right);
                store_.At(op.Left.VariableIndex) = acc;
            }
            ++pos;
            continue;
        case LexemeKind::If:
        case LexemeKind::Case:
        case LexemeKind::DoWhile:
            pos = ConditionHolds(value(op.Right)) ? pos + 1 : op.Target;
            continue;
        case LexemeKind::For: {
            Value& v = store_.At(op.VariableIndex());
            const Value& limit = value(op.Left);
            const Value& step = value(op.Right);
            std::int32_t& counter = frame.Counters[static_cast<std::size_t>(pos)];
            bool done;
            if (v.kind() == ValueKind::Real && step.kind() == ValueKind::Real &&
                limit.kind() == ValueKind::Real && &limit != &v && &step != &v) {
                // Real counter, step and limit (number literals are real): step in place.
                double x = v.realRaw();
                const double by = step.realRaw();
                // Step 0 never reaches the limit (or never starts): refused rather than run.
                if (by == 0) RaiseRunError("EForStep", ForStepZeroError(session_.LanguageCode, op.Line));
                if (counter > 0) {
                    x += by;
                    if (!std::isfinite(x)) {
                        v = Arithmetic(ArithOp::Add, v, step); // reports the fault
                        x = v.realRaw();
                    }
                    v.setReal(x);
                }
                done = by > 0 ? x > limit.realRaw() : x < limit.realRaw();
            } else {
                // The limit and step as they were before the step (either may be the variable).
                const Value limitBefore = limit;
                const Value stepBefore = step;
                if (stepBefore.isNumeric() && stepBefore.asNumber() == 0)
                    RaiseRunError("EForStep", ForStepZeroError(session_.LanguageCode, op.Line));
                if (counter > 0) {
                    Value next;
                    if (!FastArithmetic(LexemeKind::Plus, v, stepBefore, next))
                        next = Arithmetic(ArithOp::Add, v, stepBefore);
                    v = std::move(next);
                }
                done =
                    StepsUp(stepBefore) ? FastCompare(v, limitBefore) > 0 : FastCompare(v, limitBefore) < 0;
            }
            ++counter;
            if (done) {
                counter = 0;
                pos = op.Target;
            } else {
                ++pos;
            }
            continue;
        }
        case LexemeKind::LabelFor:
            if (op.ForOperationNumber() > 0)
                frame.Counters[static_cast<std::size_t>(op.ForOperationNumber() - 1)] = 0;
            ++pos;
            continue;
        case LexemeKind::Else:
        case LexemeKind::EndDo:
        case LexemeKind::EndFor:
        case LexemeKind::Loop:
        case LexemeKind::Exit:
        case LexemeKind::GoTo:
            pos = op.Target;
            continue;
        case LexemeKind::EndIf:
        case LexemeKind::DoCase:
        case LexemeKind::EndCase:
        case LexemeKind::Label:
        case LexemeKind::LabelWhile:
            ++pos;
            continue;
        case LexemeKind::Set:
            if (op.SetOptionRow() == kSetDecimalsRow) {
                const int decimals = value(op.Args[0]).asWhole() & 0xFF;
                session_.Decimals = decimals;
                Decimals = decimals;
            }
            ++pos;
            continue;
        case LexemeKind::Copy:
            acc = value(op.Left);
            break;
        default:
            break;
        }
        results[static_cast<std::size_t>(pos)] = acc;
        ++pos;
    }
    return acc;
}

} // namespace quillmox
