// Translation of compiled operations into compact code.
#include "interpreter/compact_code.h"
#include "interpreter/executor_shortcuts.h"

#include "interpreter/variables.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <string_view>

namespace quillmox {
namespace {

constexpr int kMaxSmallCallArguments = 3;

// A built-in that can be given its arguments where they are (one) or side by side (a few).
bool IsDirectFunction(int row) {
    return row >= 0 && row < kFunctionCount && FunctionRow(row).Direct && FunctionRow(row).Compute != nullptr;
}

// The instruction of an arithmetic operation (one of + - * / and the in-place sum).
CompactOp ArithmeticOp(LexemeKind k) {
    return k == LexemeKind::Minus    ? CompactOp::Subtract
           : k == LexemeKind::Times  ? CompactOp::Multiply
           : k == LexemeKind::Divide ? CompactOp::Divide
                                     : CompactOp::Add;
}

bool IsResult(const TOperand& o, std::size_t op) {
    return o.Kind == LexemeKind::ResultRef && o.ResultNumber == static_cast<int>(op) + 1;
}

class Translator {
public:
    Translator(const std::vector<TOperInfo>& ops, TVars& store, CompactCode& code, TranslationScratch& scratch)
        : ops_(ops), store_(store), code_(code), first_(scratch.first), jumpedTo_(scratch.jumpedTo),
          readers_(scratch.readers), endOfLoop_(scratch.endOfLoop), steppedInPlace_(scratch.steppedInPlace),
          headOnce_(scratch.headOnce), slotOf_(scratch.slotOf), targets_(scratch.targets), scratch_(scratch) {
        scratch.fewConstants.clear();
        scratch.moreConstants.clear();
    }

    void Translate();

private:
    const Value* Operand(const TOperand& o);
    const Value* const* Arguments(const TOperInfo& op);
    CompactInstruction& Emit(CompactOp code, const TOperInfo& op, std::size_t at);
    void Study();
    std::size_t TranslateOne(std::size_t i);
    bool MovesLeftResult(const TOperInfo& op, std::size_t i) const;
    void TranslateCall(const TOperInfo& op, std::size_t i);
    void TranslateFor(const TOperInfo& op, std::size_t i);
    void FindKeptSlots();
    int LoopFor(const TOperInfo& op) const;
    bool HeadIsInvariant(std::size_t label, std::size_t head) const;
    Value* Slot(std::size_t op);
    // The jump target of the instruction emitted last, an operation index until the end.
    void SetTarget(int operation) { targets_.back() = operation; }

    const std::vector<TOperInfo>& ops_;
    TVars& store_;
    CompactCode& code_;
    // The working lists live in the scratch, which keeps their storage from one translation to
    // the next.
    std::vector<int>& first_;           // each operation's first instruction
    std::vector<bool>& jumpedTo_;       // an operation some jump lands on
    std::vector<int>& readers_;         // how many operands read each operation's result
    std::vector<int>& endOfLoop_;       // for a For: its loop's EndFor, else -1
    std::vector<bool>& steppedInPlace_; // for a For right after its label: one fused test
    // For a For whose limit and step are computed once per entry (see HeadIsInvariant): the
    // operation whose value is the run's last one when the loop ends, else -1.
    std::vector<int>& headOnce_;
    std::vector<int>& slotOf_;          // each operation's result slot, -1 for none
    std::vector<int>& targets_;         // each instruction's jump target (an operation index)
    TranslationScratch& scratch_;
    // Constants other than texts by kind and contents: the first few in a short list searched
    // in turn (most texts have only a few), the rest in the map.
    const Value* FindConstant(const TranslationScratch::ConstantKey& key) const;
    void NoteConstant(const TranslationScratch::ConstantKey& key, const Value* place);
};

const Value* Translator::Operand(const TOperand& o) {
    if (o.Kind == LexemeKind::ResultRef) return Slot(static_cast<std::size_t>(o.ResultNumber - 1));
    if (o.Kind == LexemeKind::Variable) return &store_.At(o.VariableIndex);
    // Equal constants other than texts are one: a long text of "? 1" lines keeps one 1.
    const Value& c = o.Constant;
    std::uint64_t bits = 0;
    if (c.isReal() || c.isDate()) {
        const double d = c.isReal() ? c.realRaw() : c.dateRaw();
        std::memcpy(&bits, &d, sizeof bits);
    } else if (c.isLogical()) {
        bits = c.logicalRaw() ? 1 : 0;
    } else if (!c.isEmpty() && !c.isText()) {
        bits = static_cast<std::uint64_t>(c.wholeRaw());
    }
    const auto key = std::make_pair(static_cast<int>(c.kind()), bits);
    if (!c.isText()) {
        if (const Value* known = FindConstant(key)) return known;
    }
    // Room for every constant was made before the first was placed: earlier pointers stay valid.
    assert(code_.constants.size() < code_.constants.capacity());
    code_.constants.push_back(c);
    if (!c.isText()) NoteConstant(key, &code_.constants.back());
    return &code_.constants.back();
}

const Value* Translator::FindConstant(const TranslationScratch::ConstantKey& key) const {
    for (const auto& [known, place] : scratch_.fewConstants)
        if (known == key) return place;
    const auto found = scratch_.moreConstants.find(key);
    return found != scratch_.moreConstants.end() ? found->second : nullptr;
}

void Translator::NoteConstant(const TranslationScratch::ConstantKey& key, const Value* place) {
    if (scratch_.fewConstants.size() < TranslationScratch::kFewConstants)
        scratch_.fewConstants.emplace_back(key, place);
    else
        scratch_.moreConstants.emplace(key, place);
}

const Value* const* Translator::Arguments(const TOperInfo& op) {
    // The calls' pointers lie side by side in one vector sized for all of them before any is
    // taken (see Translate): it must never grow while in use.
    const std::size_t from = code_.argPointers.size();
    assert(from + op.Args.size() <= code_.argPointers.capacity());
    for (const TOperand& arg : op.Args)
        code_.argPointers.push_back(Operand(arg));
    return code_.argPointers.data() + from;
}

// The result slot of an operation whose result an operand reads (or a FOR's flag).
Value* Translator::Slot(std::size_t op) {
    assert(op < slotOf_.size() && slotOf_[op] >= 0);
    return &code_.resultSlots[static_cast<std::size_t>(slotOf_[op])];
}

CompactInstruction& Translator::Emit(CompactOp code, const TOperInfo& op, std::size_t at) {
    CompactInstruction& in = code_.instructions.emplace_back();
    in.op = code;
    in.kind = op.Kind;
    in.line = op.Line;
    targets_.push_back(op.Target);
    // A result no operand reads goes where all such results go: it is only ever the run's last
    // value, until the next one replaces it, and a long text of such results keeps none of them.
    in.dst = at < readers_.size() && readers_[at] == 0 ? &code_.unreadResult : Slot(at);
    return in;
}

// What the translation needs to know about the operations as a whole.
void Translator::Study() {
    const std::size_t n = ops_.size();
    jumpedTo_.assign(n + 1, false);
    readers_.assign(n, 0);
    endOfLoop_.assign(n, -1);
    steppedInPlace_.assign(n, false);
    headOnce_.assign(n, -1);
    auto countReader = [&](const TOperand& o) {
        if (o.Kind == LexemeKind::ResultRef && o.ResultNumber >= 1 &&
            static_cast<std::size_t>(o.ResultNumber) <= n)
            ++readers_[static_cast<std::size_t>(o.ResultNumber - 1)];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const TOperInfo& op = ops_[i];
        countReader(op.Left);
        countReader(op.Right);
        for (const TOperand& arg : op.Args)
            countReader(arg);
        if (JumpsToTarget(op.Kind) && op.Target >= 0 && static_cast<std::size_t>(op.Target) <= n) {
            jumpedTo_[static_cast<std::size_t>(op.Target)] = true;
            const int head = op.Kind == LexemeKind::EndFor ? LoopFor(op) : -1;
            if (head >= 0) endOfLoop_[static_cast<std::size_t>(head)] = static_cast<int>(i);
        }
    }
    // A FOR whose limit and step need no computing follows its label at once; EndFor and LOOP
    // then land on it only to step, and the step, test and jump back become one instruction.
    // A FOR whose limit and step are computed the same on every pass (HeadIsInvariant) is
    // computed once per entry from above and stepped the same way.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const TOperInfo& op = ops_[i];
        if (op.Kind != LexemeKind::LabelFor || op.ForOperationNumber() < static_cast<int>(i) + 2) continue;
        const auto head = static_cast<std::size_t>(op.ForOperationNumber() - 1);
        if (head >= n || ops_[head].Kind != LexemeKind::For || endOfLoop_[head] < 0) continue;
        bool onlyLoopJumps = true;
        for (const TOperInfo& other : ops_)
            if (JumpsToTarget(other.Kind) && other.Target == static_cast<int>(i) + 1 &&
                other.Kind != LexemeKind::EndFor && other.Kind != LexemeKind::Loop)
                onlyLoopJumps = false;
        if (!onlyLoopJumps) continue;
        if (head == i + 1) {
            steppedInPlace_[head] = true;
        } else if (HeadIsInvariant(i, head)) {
            steppedInPlace_[head] = true;
            headOnce_[head] = static_cast<int>(head) - 1;
        }
    }
}

// The For of an EndFor or LOOP (which jump to the For, or to the computing of its limit just
// after its label), or -1 (a LOOP of DO WHILE).
int Translator::LoopFor(const TOperInfo& op) const {
    const std::size_t n = ops_.size();
    if (op.Target < 0 || static_cast<std::size_t>(op.Target) >= n) return -1;
    const auto target = static_cast<std::size_t>(op.Target);
    if (ops_[target].Kind == LexemeKind::For) return op.Target;
    if (target == 0 || ops_[target - 1].Kind != LexemeKind::LabelFor) return -1;
    const int head = ops_[target - 1].ForOperationNumber() - 1;
    return head >= 0 && static_cast<std::size_t>(head) < n && ops_[static_cast<std::size_t>(head)].Kind == LexemeKind::For
               ? head
               : -1;
}

// Whether the operations between a FOR's label and the For (its limit and step) give the same
// values and the same failures on every pass: they only compute (no jumps, procedure calls or
// built-ins whose result depends on anything but their arguments), nothing jumps into them, and
// no operation of the loop (the For itself included) writes a variable they read. Procedure
// calls in the loop cannot write them: a procedure's variables are its own, and a running
// procedure's are put back after a call of it returns.
bool Translator::HeadIsInvariant(std::size_t label, std::size_t head) const {
    const auto end = static_cast<std::size_t>(endOfLoop_[head]);
    for (std::size_t k = label + 2; k <= head; ++k)
        if (jumpedTo_[k]) return false;
    std::vector<int> read;
    auto reads = [&](const TOperand& o) {
        if (o.Kind == LexemeKind::Variable) read.push_back(o.VariableIndex);
    };
    for (std::size_t k = label + 1; k < head; ++k) {
        const TOperInfo& op = ops_[k];
        const LexemeKind kind = op.Kind;
        const bool computes = kind == LexemeKind::Plus || kind == LexemeKind::Minus || kind == LexemeKind::Times ||
                              kind == LexemeKind::Divide || kind == LexemeKind::Percent ||
                              kind == LexemeKind::Power || kind == LexemeKind::And || kind == LexemeKind::Or ||
                              kind == LexemeKind::Xor || IsComparison(kind) || kind == LexemeKind::Copy;
        const bool pureCall = kind == LexemeKind::FunctionCall && op.FunctionRow() >= 0 &&
                              op.FunctionRow() < kFunctionCount && FunctionRow(op.FunctionRow()).Pure;
        if (!computes && !pureCall) return false;
        reads(op.Left);
        reads(op.Right);
        for (const TOperand& arg : op.Args)
            reads(arg);
    }
    // The last value computed is the run's value when the loop ends: it needs a slot of its own.
    if (readers_[head - 1] == 0) return false;
    for (std::size_t k = head; k <= end; ++k) {
        const TOperInfo& op = ops_[k];
        int written = -1;
        if (op.Kind == LexemeKind::For)
            written = op.VariableIndex();
        else if ((op.Kind == LexemeKind::Assign && op.StoresValue()) || op.Kind == LexemeKind::AppendAssign)
            written = op.Left.VariableIndex;
        if (written >= 0)
            for (int variable : read)
                if (variable == written) return false;
    }
    return true;
}

void Translator::TranslateCall(const TOperInfo& op, std::size_t i) {
    const int argc = op.ArgCount;
    if (op.Kind == LexemeKind::ProcedureCall) {
        CompactInstruction& in = Emit(CompactOp::CallProcedure, op, i);
        in.index = op.ProcedureNumber();
        in.argCount = static_cast<std::uint16_t>(argc);
        in.args = Arguments(op);
        return;
    }
    const int row = op.FunctionRow();
    CompactOp code = CompactOp::CallBuiltin;
    if (row == kOutputCall)
        code = CompactOp::Output;
    else if (IsDirectFunction(row) && argc == 1)
        code = CompactOp::CallInPlace;
    else if (IsDirectFunction(row) && argc <= kMaxSmallCallArguments)
        code = CompactOp::CallSmall;
    CompactInstruction& in = Emit(code, op, i);
    in.index = row;
    in.argCount = static_cast<std::uint16_t>(argc);
    in.args = Arguments(op);
    if (code == CompactOp::CallInPlace || code == CompactOp::CallSmall) in.compute = FunctionRow(row).Compute;
    if (code == CompactOp::CallInPlace) in.a = in.args[0];
    if (code == CompactOp::CallSmall && argc == 2 && std::string_view(FunctionRow(row).Name) == "MOD") {
        in.op = CompactOp::CallMod;
        in.a = in.args[0];
        in.b = in.args[1];
        // MOD(x, 3): the remainder by a whole literal is a multiplication, not a division.
        const TOperand& divisor = op.Args[1];
        if (divisor.Kind == LexemeKind::Number && divisor.Constant.isReal()) {
            const double d = std::fabs(divisor.Constant.realRaw());
            if (d >= 1 && d <= 2147483647.0 && d == std::floor(d)) {
                in.op = CompactOp::CallModConstant;
                in.divisor = static_cast<std::uint32_t>(d);
                in.divisorMultiplier = RemainderMultiplier(in.divisor); // in args' place: a and b hold them
            }
        }
    }
}

void Translator::TranslateFor(const TOperInfo& op, std::size_t i) {
    Value* variable = &store_.At(op.VariableIndex());
    if (steppedInPlace_[i]) {
        CompactInstruction& in = Emit(CompactOp::ForEnter, op, i);
        in.dst = variable;
        in.a = Operand(op.Left);
        in.b = Operand(op.Right);
        return;
    }
    CompactInstruction& in = Emit(CompactOp::ForHead, op, i);
    in.dst = variable;
    in.a = Operand(op.Left);
    in.b = Operand(op.Right);
    in.index = static_cast<int>(i); // its result slot holds the flag
}

// A sum whose left side is the result of an earlier operation that nothing else reads and that
// no jump separates from it ("" + "a" + "b" ...): a text there may be taken over, so a chain of
// sums costs time and memory in proportion to its result, not to its square.
bool Translator::MovesLeftResult(const TOperInfo& op, std::size_t i) const {
    if (op.Kind != LexemeKind::Plus || op.Left.Kind != LexemeKind::ResultRef) return false;
    const auto producer = static_cast<std::size_t>(op.Left.ResultNumber - 1);
    if (producer >= i || readers_[producer] != 1) return false;
    for (std::size_t k = producer + 1; k <= i; ++k)
        if (jumpedTo_[k]) return false;
    return true;
}

// Translates operation i (and the ones fused with it); returns how many were used.
std::size_t Translator::TranslateOne(std::size_t i) {
    const TOperInfo& op = ops_[i];
    const bool hasNext = i + 1 < ops_.size() && !jumpedTo_[i + 1];
    const TOperInfo* next = hasNext ? &ops_[i + 1] : nullptr;
    switch (op.Kind) {
    case LexemeKind::Plus:
    case LexemeKind::Minus:
    case LexemeKind::Times:
    case LexemeKind::Divide:
    case LexemeKind::AppendAssign: {
        // "RETURN x op y": the run ends with the value, which no slot needs to hold.
        const bool returned = op.Kind != LexemeKind::AppendAssign && next &&
                              next->Kind == LexemeKind::Return && IsResult(next->Right, i) &&
                              readers_[i] == 1;
        if (returned) {
            CompactInstruction& in = Emit(CompactOp::ReturnArithmetic, op, i);
            in.a = Operand(op.Left);
            in.b = Operand(op.Right);
            return 2;
        }
        // "v = x op y": the value goes straight into v when nothing else reads it.
        const bool intoVariable = next && next->Kind == LexemeKind::Assign && next->StoresValue() &&
                                  IsResult(next->Right, i) && readers_[i] == 1;
        const bool append = op.Kind == LexemeKind::AppendAssign && intoVariable;
        CompactInstruction& in = Emit(append                   ? CompactOp::AppendTo
                                      : MovesLeftResult(op, i) ? CompactOp::AddMoving
                                                               : ArithmeticOp(op.Kind),
                                      op, i);
        in.a = Operand(op.Left);
        in.b = Operand(op.Right);
        if (intoVariable) in.dst = &store_.At(next->Left.VariableIndex);
        if (op.Kind == LexemeKind::AppendAssign && !intoVariable) {
            // Never made by the compiler: the Assign is reached on its own. Add, then store.
            in.dst = Slot(i);
            CompactInstruction& store = Emit(CompactOp::Assign, ops_[i + 1], i + 1);
            store.a = Slot(i);
            store.dst = &store_.At(ops_[i + 1].Left.VariableIndex);
            return 2;
        }
        return intoVariable ? 2 : 1;
    }
    case LexemeKind::Percent:
    case LexemeKind::Power:
    case LexemeKind::And:
    case LexemeKind::Or:
    case LexemeKind::Xor: {
        const CompactOp code = op.Kind == LexemeKind::Percent ? CompactOp::Percent
                               : op.Kind == LexemeKind::Power ? CompactOp::Power
                                                              : CompactOp::Bitwise;
        CompactInstruction& in = Emit(code, op, i);
        in.a = Operand(op.Left);
        in.b = Operand(op.Right);
        return 1;
    }
    case LexemeKind::Equal:
    case LexemeKind::Less:
    case LexemeKind::Greater:
    case LexemeKind::LessEqual:
    case LexemeKind::GreaterEqual:
    case LexemeKind::NotEqual: {
        const bool branches = next && IsBranch(next->Kind) && IsResult(next->Right, i) && readers_[i] == 1;
        CompactInstruction& in = Emit(branches ? CompactOp::CompareBranch : CompactOp::Compare, op, i);
        in.a = Operand(op.Left);
        in.b = Operand(op.Right);
        in.index = ComparisonMask(op.Kind);
        if (branches) SetTarget(next->Target);
        return branches ? 2 : 1;
    }
    case LexemeKind::FunctionCall:
    case LexemeKind::ProcedureCall:
        TranslateCall(op, i);
        return 1;
    case LexemeKind::Copy:
        // The loader's stand-ins for a procedure's header and parameters, before anything ran,
        // copy the empty value the run starts with anyway.
        if (code_.instructions.empty() && op.Left.isEmpty() && op.Left.Constant.isEmpty() && readers_[i] == 0)
            return 1;
        Emit(CompactOp::Copy, op, i).a = Operand(op.Left);
        return 1;
    case LexemeKind::Return:
        Emit(CompactOp::Return, op, i).a = Operand(op.Right);
        return 1;
    case LexemeKind::ProcedureHeader:
        Emit(CompactOp::EndRun, op, i);
        return 1;
    case LexemeKind::Assign:
        if (op.StoresValue()) {
            CompactInstruction& in = Emit(CompactOp::Assign, op, i);
            in.a = Operand(op.Right);
            in.dst = &store_.At(op.Left.VariableIndex);
        }
        return 1;
    case LexemeKind::If:
    case LexemeKind::Case:
    case LexemeKind::DoWhile:
        Emit(CompactOp::Branch, op, i).a = Operand(op.Right);
        return 1;
    case LexemeKind::For:
        TranslateFor(op, i);
        return 1;
    case LexemeKind::LabelFor: {
        const int forAt = op.ForOperationNumber() - 1;
        if (forAt >= 0 && !steppedInPlace_[static_cast<std::size_t>(forAt)])
            Emit(CompactOp::ForRestart, op, i).index = forAt;
        return 1;
    }
    case LexemeKind::EndFor:
    case LexemeKind::Loop: {
        const int headAt = LoopFor(op);
        if (headAt >= 0 && steppedInPlace_[static_cast<std::size_t>(headAt)]) {
            const TOperInfo& head = ops_[static_cast<std::size_t>(headAt)];
            if (op.Kind == LexemeKind::Loop) {
                // LOOP goes to the loop's end, which steps.
                Emit(CompactOp::Jump, op, i);
                SetTarget(endOfLoop_[static_cast<std::size_t>(headAt)]);
                return 1;
            }
            CompactInstruction& in = Emit(CompactOp::ForStep, op, i);
            in.dst = &store_.At(head.VariableIndex());
            in.a = Operand(head.Left);
            in.b = Operand(head.Right);
            SetTarget(headAt + 1);
            in.line = head.Line; // a step of 0 names the FOR's line
            // A limit computed once: the loop ends with that computation's value as the last one,
            // as when it is computed again for the test that ends it.
            const int once = headOnce_[static_cast<std::size_t>(headAt)];
            if (once >= 0) in.flag = Slot(static_cast<std::size_t>(once));
            // Literal limit and step cannot change: their kinds and the direction are known.
            const bool literal = head.Left.Kind == LexemeKind::Number &&
                                 head.Right.Kind == LexemeKind::Number && head.Left.Constant.isReal() &&
                                 head.Right.Constant.isReal() && head.Right.Constant.realRaw() != 0 &&
                                 std::isfinite(head.Left.Constant.realRaw());
            if (literal)
                in.op = head.Right.Constant.realRaw() > 0 ? CompactOp::ForStepUp : CompactOp::ForStepDown;
            const bool literalStep = head.Right.Kind == LexemeKind::Number && head.Right.Constant.isReal() &&
                                     head.Right.Constant.realRaw() != 0;
            // Any other limit with a literal step is read on every pass, as it is; only the loop's
            // own variable as its limit is the general step's (which tests against its value before
            // the step).
            const bool limitIsCounter =
                head.Left.Kind == LexemeKind::Variable && head.Left.VariableIndex == head.VariableIndex();
            if (!literal && literalStep && !limitIsCounter)
                in.op = head.Right.Constant.realRaw() > 0 ? CompactOp::ForStepUpTo : CompactOp::ForStepDownTo;
            return 1;
        }
        // A FOR loop whose limit or step is computed goes back to the computing, just after its
        // label, with its For's flag set.
        const TOperInfo* label = op.Target >= 1 ? &ops_[static_cast<std::size_t>(op.Target - 1)] : nullptr;
        if (label && label->Kind == LexemeKind::LabelFor) {
            CompactInstruction& in = Emit(CompactOp::ForContinue, op, i);
            in.index = label->ForOperationNumber() - 1;
            return 1;
        }
        break; // LOOP of a DO WHILE: a plain jump back
    }
    case LexemeKind::Else:
    case LexemeKind::EndDo:
    case LexemeKind::Exit:
    case LexemeKind::GoTo:
        break;
    case LexemeKind::Set:
        if (op.SetOptionRow() == kSetDecimalsRow) Emit(CompactOp::SetDecimals, op, i).a = Operand(op.Args[0]);
        return 1;
    case LexemeKind::EndIf:
    case LexemeKind::DoCase:
    case LexemeKind::EndCase:
    case LexemeKind::Label:
    case LexemeKind::LabelWhile:
    case LexemeKind::Parameter:
        // Markers and declarations do nothing when they run.
        return 1;
    QMX_NOT_OPERATION_CASES
        // Lexemes and operands only: the compiler never makes such an operation.
        assert(!"an operation of a kind the compiler never makes");
        return 1;
    }
    // The plain jumps.
    const bool back = op.Target <= static_cast<int>(i);
    Emit(back ? CompactOp::JumpBack : CompactOp::Jump, op, i);
    return 1;
}

// A procedure that calls itself overwrites its own result slots: the ones a run still needs
// after a call are saved around the inner call.
void Translator::FindKeptSlots() {
    const std::size_t n = ops_.size();
    std::vector<int>& callsBefore = scratch_.callsBefore;
    callsBefore.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        callsBefore[i + 1] = callsBefore[i] + (ops_[i].Kind == LexemeKind::ProcedureCall ? 1 : 0);
    if (callsBefore[n] == 0) return;
    std::vector<bool>& kept = scratch_.kept;
    kept.assign(n, false);
    auto read = [&](const TOperand& o, std::size_t reader) {
        if (o.Kind != LexemeKind::ResultRef) return;
        const std::size_t writer = static_cast<std::size_t>(o.ResultNumber - 1);
        if (writer < reader && callsBefore[reader] - callsBefore[writer + 1] > 0) kept[writer] = true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        read(ops_[i].Left, i);
        read(ops_[i].Right, i);
        for (const TOperand& arg : ops_[i].Args)
            read(arg, i);
        // A limit and step computed once are read again by the step at the loop's end.
        const int head = ops_[i].Kind == LexemeKind::EndFor ? LoopFor(ops_[i]) : -1;
        if (head >= 0 && headOnce_[static_cast<std::size_t>(head)] >= 0) {
            read(ops_[static_cast<std::size_t>(head)].Left, i);
            read(ops_[static_cast<std::size_t>(head)].Right, i);
        }
    }
    for (const CompactInstruction& in : code_.instructions)
        if (in.op == CompactOp::ForHead) kept[static_cast<std::size_t>(in.index)] = true;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) code_.slotsKeptAcrossCalls.push_back(slotOf_[i]);
}

void Translator::Translate() {
    const std::size_t n = ops_.size();
    code_.instructions.clear();
    code_.unreadResult = Value();
    code_.constants.clear();
    code_.argPointers.clear();
    code_.slotsKeptAcrossCalls.clear();
    code_.linked = false;
    // Operands point into the result slots, the constants and the argument pointers: all are
    // sized once, before any pointer is taken, and never grow. Each operand with a constant
    // places at most one; the ones without share one empty value.
    std::size_t arguments = 0;
    std::size_t constants = 0;
    bool emptyConstant = false;
    auto countConstant = [&](const TOperand& o) {
        if (o.Kind == LexemeKind::ResultRef || o.Kind == LexemeKind::Variable) return;
        if (o.Constant.isEmpty())
            emptyConstant = true;
        else
            ++constants;
    };
    for (const TOperInfo& op : ops_) {
        arguments += op.Args.size();
        countConstant(op.Left);
        countConstant(op.Right);
        for (const TOperand& arg : op.Args)
            countConstant(arg);
    }
    code_.argPointers.reserve(arguments);
    code_.constants.reserve(constants + (emptyConstant ? 1 : 0));
    code_.instructions.reserve(n + 1);
    targets_.clear();
    targets_.reserve(n + 1);
    Study();
    // Only results an operand reads need a slot of their own (the rest go to unreadResult), and
    // every FOR one for its flag.
    slotOf_.assign(n, -1);
    int slots = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (readers_[i] > 0 || ops_[i].Kind == LexemeKind::For) slotOf_[i] = slots++;
    code_.resultSlots.assign(static_cast<std::size_t>(slots), Value());
    first_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n;) {
        const int at = static_cast<int>(code_.instructions.size());
        const std::size_t used = TranslateOne(i);
        // Operations fused into the instruction before are not jumped to; their index maps
        // past it, and operations that made nothing map to whatever comes next.
        for (std::size_t k = 0; k < used; ++k)
            first_[i + k] = at;
        i += used;
    }
    first_[n] = static_cast<int>(code_.instructions.size());
    code_.instructions.emplace_back(); // End
    code_.instructions.back().op = CompactOp::End;
    targets_.push_back(0);
    assert(targets_.size() == code_.instructions.size());
    // The instructions are all there: jumps and loop flags can point at their places.
    for (std::size_t k = 0; k < code_.instructions.size(); ++k) {
        CompactInstruction& in = code_.instructions[k];
        const CompactFlow flow = FlowOf(in.op);
        if (flow == CompactFlow::Jump || flow == CompactFlow::FlagJump) {
            // A target outside the operations (never compiled) ends the run.
            const int target = targets_[k];
            const int to = target >= 0 && static_cast<std::size_t>(target) <= n ? first_[static_cast<std::size_t>(target)]
                                                                                : first_[n];
            in.jumpTo = &code_.instructions[static_cast<std::size_t>(to)];
        }
        if (flow == CompactFlow::Flag || flow == CompactFlow::FlagJump)
            in.flag = Slot(static_cast<std::size_t>(in.index));
    }
    FindKeptSlots();
}

} // namespace

CompactFlow FlowOf(CompactOp op) {
    switch (op) {
#define QMX_COMPACT_FLOW(name, flow)                                                                         \
    case CompactOp::name:                                                                                    \
        return CompactFlow::flow;
        QMX_COMPACT_OPS(QMX_COMPACT_FLOW)
#undef QMX_COMPACT_FLOW
    }
    return CompactFlow::Ends;
}

int ComparisonMask(LexemeKind kind) {
    constexpr int kLess = 1, kEqualTo = 2, kGreater = 4;
    return kind == LexemeKind::Equal          ? kEqualTo
           : kind == LexemeKind::Less         ? kLess
           : kind == LexemeKind::Greater      ? kGreater
           : kind == LexemeKind::LessEqual    ? kLess | kEqualTo
           : kind == LexemeKind::GreaterEqual ? kGreater | kEqualTo
                                              : kLess | kGreater; // NotEqual
}

void TranslateOperations(const std::vector<TOperInfo>& operations, TVars& store, CompactCode& code) {
    TranslationScratch scratch;
    TranslateOperations(operations, store, code, scratch);
}

void TranslateOperations(const std::vector<TOperInfo>& operations, TVars& store, CompactCode& code,
                         TranslationScratch& scratch) {
    Translator(operations, store, code, scratch).Translate();
}

} // namespace quillmox
