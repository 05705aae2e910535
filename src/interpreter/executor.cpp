// The executor: runs a list of operations and gives the result.
#include "interpreter/executor.h"

#include "base/errors.h"
#include "functions/function_table.h"
#include "functions/output_text.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"

#include <cmath>

namespace quillmox {
namespace {

// The common numeric cases of + - * / without the general class table.
inline bool FastArithmetic(LexemeKind kind, const Value& l, const Value& r, Value& out) {
    if (l.kind() != ValueKind::Real || r.kind() != ValueKind::Real) return false;
    const double a = l.realRaw(), b = r.realRaw();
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
    out = Value::Real(res);
    return true;
}

// True when a FOR step counts upwards (compares greater than the whole number 0).
inline bool StepsUp(const Value& step) {
    if (step.kind() == ValueKind::Real) return step.realRaw() > 0;
    return CompareValues(step, Value::Int32(0)) > 0;
}

inline int FastCompare(const Value& l, const Value& r) {
    if (l.kind() == ValueKind::Real && r.kind() == ValueKind::Real) {
        const double a = l.realRaw(), b = r.realRaw();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return CompareValues(l, r);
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

CompareOp CompareOf(LexemeKind k) {
    switch (k) {
    case LexemeKind::Less:
        return CompareOp::Less;
    case LexemeKind::Greater:
        return CompareOp::Greater;
    case LexemeKind::LessEqual:
        return CompareOp::LessEqual;
    case LexemeKind::GreaterEqual:
        return CompareOp::GreaterEqual;
    case LexemeKind::NotEqual:
        return CompareOp::NotEqual;
    default:
        return CompareOp::Equal;
    }
}

const Value kTrue = Value::Logical(true);
const Value kWholeZero = Value::Int32(0);

constexpr unsigned kStopCheckInterval = 4096;

} // namespace

void ExecFrame::Reset(std::size_t count) {
    Results.assign(count, Value());
    Counters.assign(count, 0);
}

Value Executor::Run(const std::vector<TOperInfo>& operations) {
    ExecFrame frame;
    return Run(operations, frame);
}

Value Executor::Run(const std::vector<TOperInfo>& operations, ExecFrame& frame) {
    const int count = static_cast<int>(operations.size());
    frame.Reset(operations.size());
    Value acc;
    std::array<Value, kMaxCallArguments> slots;
    for (int i = 0; i < 10; ++i)
        slots[static_cast<std::size_t>(i)] = kWholeZero;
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
        case LexemeKind::NotEqual:
            acc = Value::Logical(Compare(CompareOf(op.Kind), value(op.Left), value(op.Right)));
            break;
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
            for (int i = argc; i < 10; ++i)
                slots[static_cast<std::size_t>(i)] = kWholeZero;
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
            pos = CompareValues(value(op.Right), kTrue) == 0 ? pos + 1 : op.Target;
            continue;
        case LexemeKind::For: {
            const Value limit = value(op.Left);
            const Value step = value(op.Right);
            Value& v = store_.At(op.VariableIndex());
            std::int32_t& counter = frame.Counters[static_cast<std::size_t>(pos)];
            if (counter > 0) {
                Value next;
                if (!FastArithmetic(LexemeKind::Plus, v, step, next))
                    next = Arithmetic(ArithOp::Add, v, step);
                v = std::move(next);
            }
            ++counter;
            const bool done = StepsUp(step) ? FastCompare(v, limit) > 0 : FastCompare(v, limit) < 0;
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
