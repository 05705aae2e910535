// The executor: runs a list of operations and gives the result.
#include "interpreter/executor.h"

#include "base/errors.h"
#include "base/messages.h"
#include "functions/function_table.h"
#include "functions/output_text.h"
#include "interpreter/compact_code.h"
#include "interpreter/executor_shortcuts.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace quillmox {
namespace {

const Value kWholeZero = Value::Int32(0);

// True when a FOR step counts upwards (compares greater than the whole number 0).
inline bool StepsUp(const Value& step) {
    if (step.kind() == ValueKind::Real) return step.realRaw() > 0;
    return CompareValues(step, Value::Int32(0)) > 0;
}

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
    ResetSlots();
}

void ExecFrame::ResetSlots() {
    // Every run starts with the slots of a fresh frame.
    for (int i = 0; i < SlotsWritten; ++i)
        Slots[static_cast<std::size_t>(i)] = i < kDefaultedSlots ? kWholeZero : Value();
    SlotsWritten = 0;
}

void RaiseForStepZero(int line) {
    ERunError error("EForStep", MessageId::MsgForStepZero);
    error.setLine(line);
    throw error;
}

bool StepForLoop(Value& v, const Value& limit, const Value& step, bool stepping,
                 [[maybe_unused]] const std::string& language, int line) {
    // The limit and step as they were before the step (either may be the variable).
    const Value limitBefore = limit;
    const Value stepBefore = step;
    if (stepBefore.isNumeric() && stepBefore.asNumber() == 0)
        RaiseForStepZero(line);
    if (stepping) {
        Value next;
        ComputeArithmetic(LexemeKind::Plus, v, stepBefore, next);
        v = std::move(next);
    }
    return StepsUp(stepBefore) ? FastCompare(v, limitBefore) > 0 : FastCompare(v, limitBefore) < 0;
}

Executor::Executor(TSession& session, TVars& store) : session_(session), store_(store) {}
Executor::~Executor() = default;

Value Executor::Run(const std::vector<TOperInfo>& operations) {
    ExecFrame frame;
    return Run(operations, frame);
}

Value Executor::Run(const std::vector<TOperInfo>& operations, ExecFrame& frame) {
    if (Translate == Translation::Reference) return RunReference(operations, frame);
    // The translation goes into storage kept from the last run, unless that run is still going.
    if (scratchInUse_) {
        CompactCode code;
        TranslateOperations(operations, store_, code);
        return RunCompact(code, frame);
    }
    struct InUse {
        bool& flag;
        ~InUse() { flag = false; }
    } inUse{scratchInUse_};
    scratchInUse_ = true;
    if (!scratch_) scratch_ = std::make_unique<CompactCode>();
    TranslateOperations(operations, store_, *scratch_);
    return RunCompact(*scratch_, frame);
}

// The reference executor: the operations one by one as the compiler made them, each kind with
// its plain meaning. Nothing runs it but the tests and the differential fuzz target, which
// compare the compact code's results, output and failures with its own.
Value Executor::RunReference(const std::vector<TOperInfo>& operations, ExecFrame& frame) {
    const int count = static_cast<int>(operations.size());
    frame.Reset(operations.size());
    Value acc;
    std::array<Value, kMaxCallArguments>& slots = frame.Slots;
    std::vector<Value>& results = frame.Results;
    auto value = [&](const TOperand& o) -> const Value& {
        if (o.Kind == LexemeKind::ResultRef) return results[static_cast<std::size_t>(o.ResultNumber - 1)];
        if (o.Kind == LexemeKind::Variable) return store_.ReadVariable(o.VariableIndex);
        return o.Constant;
    };

    unsigned ticks = 0;
    int pos = 0;
    // A failure names the line of the operation that failed (an outer run leaves it).
    try {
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
            // A sum of texts whose left side is the sum before it ("" + "a" + "b" ...) appends to
            // that text in place: the intermediate result is read by this operation only, so the
            // chain costs time and memory in proportion to its result, not to its square.
            if (op.Left.Kind == LexemeKind::ResultRef) {
                Value& slot = results[static_cast<std::size_t>(op.Left.ResultNumber - 1)];
                const Value& r = value(op.Right);
                if (slot.isText() && (r.isText() || r.isEmpty()) && &r != &slot && &r != &acc) {
                    Value text = std::move(slot);
                    slot = Value();
                    acc = Value(); // drops the last copy, so the text is this sum's alone
                    text.appendText(r.isText() ? r.text() : std::string_view());
                    acc = std::move(text);
                    break;
                }
            }
            [[fallthrough]];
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
            frame.LoadSlots(
                argc, [&](int i) -> const Value& { return value(op.Args[static_cast<std::size_t>(i)]); });
            if (op.Kind == LexemeKind::ProcedureCall) {
                acc = session_.procedures().CallProcedure(op.ProcedureNumber(), slots.data(), argc, session_);
            } else if (op.FunctionRow() == kOutputCall) {
                std::string line = ValueListText(slots.data(), argc, session_.LanguageCode);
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
            std::int32_t& counter = frame.Counters[static_cast<std::size_t>(pos)];
            bool done;
            if (!StepRealForLoop(v, value(op.Left), value(op.Right), counter > 0, session_.LanguageCode,
                                 op.Line, done))
                done = StepForLoop(v, value(op.Left), value(op.Right), counter > 0, session_.LanguageCode,
                                   op.Line);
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
        case LexemeKind::Parameter:
            // A declaration: nothing to do when it runs.
            break;
        QMX_NOT_OPERATION_CASES
            // Lexemes and operands only: the compiler never makes such an operation.
            assert(!"an operation of a kind the compiler never makes");
            break;
        }
        results[static_cast<std::size_t>(pos)] = acc;
        ++pos;
    }
    } catch (ERunError& error) {
        error.setLine(operations[static_cast<std::size_t>(pos)].Line);
        throw;
    }
    return acc;
}

} // namespace quillmox
