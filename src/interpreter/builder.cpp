// The building pass: one operation per operator, call or statement word, with jump resolution.
// Each kind of statement has a step of its own; BuildItem picks it.
#include "interpreter/compiler.h"

#include "base/errors.h"
#include "base/messages.h"
#include "functions/function_table.h"
#include "interpreter/bracket_suggestion.h"

namespace quillmox {

TOperand Compiler::OperandOf(const PendingItem& item) const {
    if (item.resultNumber == 0) return MakeOperand(item.kind, item.index, item.text);
    TOperand o;
    o.Kind = LexemeKind::ResultRef;
    o.ResultNumber = item.resultNumber;
    return o;
}

// The index of the nearest operation of kind a or b with an unresolved target, searching back
// from index `from`; -1 when there is none.
int Compiler::SearchBack(int from, LexemeKind a, LexemeKind b) const {
    for (int i = from; i >= 0; --i) {
        const TOperInfo& op = operations_[static_cast<std::size_t>(i)];
        if ((op.Kind == a || op.Kind == b) && op.Target == -1) return i;
    }
    return -1;
}

int Compiler::AppendOperation(TOperInfo op) {
    switch (op.Kind) {
    case LexemeKind::If:
    case LexemeKind::DoCase:
    case LexemeKind::LabelWhile:
    case LexemeKind::LabelFor:
        ++openStructures_;
        break;
    case LexemeKind::EndIf:
    case LexemeKind::EndCase:
    case LexemeKind::EndDo:
    case LexemeKind::EndFor:
        --openStructures_;
        break;
    default:
        break;
    }
    operations_.push_back(std::move(op));
    return static_cast<int>(operations_.size()); // the new operation's 1-based number
}

void Compiler::Need(std::size_t count, int line) const {
    if (pending_.size() < count) FailLine(messages_.MsgExpression, line);
}

TOperand Compiler::Take() {
    if (pending_.back().percent) ApplyPercent();
    TOperand o = OperandOf(pending_.back());
    pending_.pop_back();
    return o;
}

namespace {

bool IsArithmetic(LexemeKind k) {
    switch (k) {
    case LexemeKind::Plus:
    case LexemeKind::Minus:
    case LexemeKind::Times:
    case LexemeKind::Divide:
    case LexemeKind::Power:
    case LexemeKind::Percent:
    case LexemeKind::Negate:
    case LexemeKind::UnaryPlus:
        return true;
    default:
        return false;
    }
}

bool IsLogicalOperator(LexemeKind k) {
    return k == LexemeKind::And || k == LexemeKind::Or || k == LexemeKind::Xor;
}

TOperand ResultOperand(int number) {
    TOperand o;
    o.Kind = LexemeKind::ResultRef;
    o.ResultNumber = number;
    return o;
}

// The line of text around a 0-based offset, without blanks around it.
std::string LineAround(const std::string& text, std::size_t at) {
    if (at > text.size()) at = text.size();
    const std::size_t newline = at == 0 ? std::string::npos : text.find_last_of("\r\n", at - 1);
    const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::size_t first = text.find_first_not_of(" \t", begin);
    if (first == std::string::npos || first >= end) return std::string();
    const std::size_t last = text.find_last_not_of(" \t", end - 1);
    return text.substr(first, last - first + 1);
}

} // namespace

// The comparisons bind tighter than arithmetic, so "2 * 3 = 6" would multiply 2 by a logical:
// such a text is refused, with the bracketed form that was most likely meant.
void Compiler::RefuseComparisonInArithmetic(const TLexeme& lex) const {
    const std::string line =
        source_ != nullptr ? LineAround(*source_, static_cast<std::size_t>(std::max(lex.Position - 1, 0)))
                           : "";
    const std::string suggestion = SuggestComparisonBrackets(line);
    if (!suggestion.empty() && suggestion != line)
        FailLine(FormatMessage(messages_.MsgBracketsArithmetic, {suggestion}), lex.Line);
    FailLine(messages_.MsgBracketsLogical, lex.Line);
}

// An operand outside brackets at the consumer's level: what the consumer may take from it.
void Compiler::CheckOperands(const TLexeme& lex, std::size_t count) {
    const bool arithmetic = IsArithmetic(lex.Kind);
    const bool logical = IsLogicalOperator(lex.Kind);
    if (!arithmetic && !logical) return;
    for (std::size_t back = 1; back <= count && back <= pending_.size(); ++back) {
        const PendingItem& item = pending_[pending_.size() - back];
        if (item.depth > lex.Depth) continue; // in brackets: the classic meaning stands
        if (arithmetic && item.logical) RefuseComparisonInArithmetic(lex);
        // -12 AND 10: the sign once applied to the AND's result; now it would apply to 12.
        if (logical && (item.madeBy == LexemeKind::Negate || item.madeBy == LexemeKind::UnaryPlus))
            FailLine(messages_.MsgBracketsSign, lex.Line);
    }
}

void Compiler::ApplyPercent() {
    PendingItem& item = pending_.back();
    item.percent = false;
    TOperInfo op;
    op.Kind = LexemeKind::Percent;
    op.Line = item.line;
    op.Left = OperandOf(item);
    op.Right = MakeOperand(LexemeKind::Number, 0, "1");
    const int number = AppendOperation(std::move(op));
    item = PendingItem{LexemeKind::ResultRef,  number, 0, item.line, std::string(), item.percentDepth,
                       LexemeKind::PercentSign};
}

// "-x" and "+x" are 0 - x and 0 + x (a signed number literal is folded into its constant).
void Compiler::BuildSign(const TLexeme& lex) {
    Need(1, lex.Line);
    CheckOperands(lex, 1);
    PendingItem& item = pending_.back();
    if (!item.percent && item.resultNumber == 0 && item.kind == LexemeKind::Number &&
        (item.text.empty() || item.text[0] != '-')) {
        if (lex.Kind == LexemeKind::Negate) item.text.insert(0, "-");
        item.madeBy = lex.Kind;
        item.depth = lex.Depth;
        return;
    }
    TOperInfo op = Make(lex);
    op.Kind = lex.Kind == LexemeKind::Negate ? LexemeKind::Minus : LexemeKind::Plus;
    op.Right = Take();
    op.Left = MakeOperand(LexemeKind::Number, 0, "0");
    PushResult(AppendOperation(std::move(op)), lex);
}

void Compiler::BuildPercentSign(const TLexeme& lex) {
    Need(1, lex.Line);
    if (pending_.back().percent) ApplyPercent(); // 10%%
    pending_.back().percent = true;
    pending_.back().percentDepth = lex.Depth;
}

// a + b% and a - b%: b percent of a, added or taken away.
void Compiler::BuildPercentOf(const TLexeme& lex) {
    PendingItem share = std::move(pending_.back());
    pending_.pop_back();
    share.percent = false;
    const TOperand whole = Take();
    TOperInfo part = Make(lex);
    part.Kind = LexemeKind::Percent;
    part.Left = whole;
    part.Right = OperandOf(share);
    const int partNumber = AppendOperation(std::move(part));
    TOperInfo op = Make(lex);
    op.Left = whole;
    op.Right = ResultOperand(partNumber);
    PushResult(AppendOperation(std::move(op)), lex);
}

void Compiler::EndStatement(int line) {
    if (pending_.empty()) return;
    // Two values with nothing joining them never reach here (the lexer refuses them).
    if (pending_.size() > 1) FailLine(messages_.MsgExpression, line);
    if (pending_.back().percent) {
        ApplyPercent();
    } else if (pending_.back().resultNumber == 0) {
        // A lone value (a name, a literal) is the statement's result, as a calculation's is.
        TOperInfo op;
        op.Kind = LexemeKind::Copy;
        op.Line = pending_.back().line;
        op.Left = OperandOf(pending_.back());
        op.Right = op.Left;
        AppendOperation(std::move(op));
    }
    // What a statement leaves over (the result of "?" or of a calculation) is never an
    // operand of the next one.
    pending_.clear();
}

TOperInfo Compiler::Make(const TLexeme& lex) const {
    TOperInfo op;
    op.Kind = lex.Kind;
    op.Line = lex.Line;
    op.Index = lex.Index;
    return op;
}

void Compiler::PushResult(int number, const TLexeme& madeBy, bool logical) {
    pending_.push_back(PendingItem{LexemeKind::ResultRef, number, 0, madeBy.Line, std::string(), madeBy.Depth,
                                   madeBy.Kind, logical});
}

void Compiler::BuildItem(TLexeme& lex) {
    const LexemeKind k = lex.Kind;
    if (IsBinaryOperator(k)) return BuildOperator(lex);
    switch (k) {
    case LexemeKind::FunctionCall:
    case LexemeKind::ProcedureCall:
        return BuildCall(lex);
    case LexemeKind::Assign:
        return BuildAssign(lex);
    case LexemeKind::Return:
        return BuildReturn(lex);
    case LexemeKind::Set:
        return BuildSet(lex);
    case LexemeKind::ProcedureHeader:
    case LexemeKind::Parameter:
        return BuildDeclaration(lex);
    case LexemeKind::If:
    case LexemeKind::Case:
    case LexemeKind::DoWhile:
        return BuildCondition(lex);
    case LexemeKind::Else:
        return BuildElse(lex);
    case LexemeKind::EndIf:
        return BuildEndIf(lex);
    case LexemeKind::DoCase:
    case LexemeKind::GoTo:
    case LexemeKind::LabelWhile:
    case LexemeKind::LabelFor:
    case LexemeKind::Exit:
        AppendOperation(Make(lex));
        return;
    case LexemeKind::Label:
        return BuildCaseLabel(lex);
    case LexemeKind::EndCase:
        return BuildEndCase(lex);
    case LexemeKind::EndDo:
    case LexemeKind::EndFor:
        return BuildLoopEnd(lex);
    case LexemeKind::Loop:
        return BuildLoop(lex);
    case LexemeKind::For:
        return BuildFor(lex);
    case LexemeKind::Negate:
    case LexemeKind::UnaryPlus:
        return BuildSign(lex);
    case LexemeKind::PercentSign:
        return BuildPercentSign(lex);
    default:
        // Operands, and anything no step names, wait to be consumed.
        pending_.push_back(PendingItem{k, 0, lex.Index, lex.Line, std::move(lex.Text)});
        return;
    }
}

void Compiler::BuildOperator(const TLexeme& lex) {
    Need(2, lex.Line);
    CheckOperands(lex, 2);
    const PendingItem& right = pending_.back();
    const PendingItem& left = pending_[pending_.size() - 2];
    if ((lex.Kind == LexemeKind::Plus || lex.Kind == LexemeKind::Minus) && right.percent &&
        right.percentDepth == lex.Depth)
        return BuildPercentOf(lex);
    auto unbracketedLogical = [&](const PendingItem& item) {
        return item.logical && item.depth <= lex.Depth;
    };
    const bool logical = IsComparison(lex.Kind) || (IsLogicalOperator(lex.Kind) &&
                                                    (unbracketedLogical(left) || unbracketedLogical(right)));
    TOperInfo op = Make(lex);
    op.Right = Take();
    op.Left = Take();
    PushResult(AppendOperation(std::move(op)), lex, logical);
}

void Compiler::BuildCall(const TLexeme& lex) {
    const MessageSet& m = messages_;
    const int line = lex.Line;
    const int argc = lex.HasArguments ? lex.Separators + 1 : 0;
    Need(static_cast<std::size_t>(argc), line);
    if (lex.Kind == LexemeKind::FunctionCall && lex.Index < kOutputCall) {
        const TFunction& f = FunctionRow(lex.Index);
        if (argc < f.MinArgs) RaiseCompileError(ArgumentCountError(m, line, lex.Text, true, f.MinArgs), line);
        if (argc > f.MaxArgs)
            RaiseCompileError(ArgumentCountError(m, line, lex.Text, false, f.MaxArgs), line);
    }
    if (argc > kMaxCallArguments)
        RaiseCompileError(ArgumentCountError(m, line, lex.Text, false, kMaxCallArguments), line);
    TOperInfo op = Make(lex);
    op.ArgCount = static_cast<std::uint16_t>(argc);
    op.Args.resize(static_cast<std::size_t>(argc));
    for (int a = argc - 1; a >= 0; --a)
        op.Args[static_cast<std::size_t>(a)] = Take();
    PushResult(AppendOperation(std::move(op)), lex);
}

void Compiler::BuildAssign(const TLexeme& lex) {
    TOperInfo op = Make(lex);
    if (op.StoresValue()) {
        Need(2, lex.Line);
        op.Right = Take();
        op.Left = Take();
        // Only a variable can take a value: "b = 2 1" leaves a number where the name should be.
        if (op.Left.Kind != LexemeKind::Variable) FailLine(messages_.MsgExpression, lex.Line);
    } else {
        Need(1, lex.Line);
        op.Left = Take();
        op.Right = op.Left;
    }
    AppendOperation(std::move(op));
}

void Compiler::BuildReturn(const TLexeme& lex) {
    if (pending_.empty())
        RaiseCompileError(PositionError(messages_, "Ret", lex.Line, messages_.MsgExpression), lex.Line);
    TOperInfo op = Make(lex);
    op.Right = Take();
    AppendOperation(std::move(op));
}

void Compiler::BuildSet(const TLexeme& lex) {
    Need(1, lex.Line);
    TOperInfo op = Make(lex);
    op.ArgCount = 1;
    op.Args.push_back(Take());
    AppendOperation(std::move(op));
}

// PROCEDURE name and each PARAMETERS item: the loader takes them out before a procedure runs.
void Compiler::BuildDeclaration(const TLexeme& lex) {
    ++declarations_;
    if (lex.Kind == LexemeKind::ProcedureHeader) procedureText_ = true;
    TOperInfo op = Make(lex);
    op.Name = lex.Text;
    op.Target = 0;
    AppendOperation(std::move(op));
}

// IF, CASE and DO WHILE test their condition; the target comes with the statement's end.
void Compiler::BuildCondition(const TLexeme& lex) {
    Need(1, lex.Line);
    TOperInfo op = Make(lex);
    op.Right = Take();
    AppendOperation(std::move(op));
}

void Compiler::BuildElse(const TLexeme& lex) {
    const int next = NextIndex();
    AppendOperation(Make(lex));
    const int at = SearchBack(next - 1, LexemeKind::If, LexemeKind::If);
    if (at < 0) FailLine(messages_.MsgMismatchIf, lex.Line);
    operations_[static_cast<std::size_t>(at)].Target = next + 1;
}

void Compiler::BuildEndIf(const TLexeme& lex) {
    const int next = NextIndex();
    AppendOperation(Make(lex));
    const int at = SearchBack(next - 1, LexemeKind::Else, LexemeKind::If);
    if (at < 0) FailLine(messages_.MsgMismatchIf, lex.Line);
    operations_[static_cast<std::size_t>(at)].Target = next + 1;
}

// The label before a following CASE or OTHERWISE: the previous CASE's false jump lands here.
void Compiler::BuildCaseLabel(const TLexeme& lex) {
    const int next = NextIndex();
    AppendOperation(Make(lex));
    const int at = SearchBack(next - 1, LexemeKind::Case, LexemeKind::Case);
    if (at < 0) FailLine(messages_.MsgMismatchCase, lex.Line);
    operations_[static_cast<std::size_t>(at)].Target = next + 1;
}

// ENDCASE: the last open CASE of this DO CASE and every branch's GoTo jump past it.
void Compiler::BuildEndCase(const TLexeme& lex) {
    const int next = NextIndex();
    AppendOperation(Make(lex));
    const int depth = lex.Index;
    auto isOwnDoCase = [&](const TOperInfo& op) {
        return op.Kind == LexemeKind::DoCase && op.CaseDepth() == depth;
    };
    bool resolved = false;
    for (int i = next - 1; i >= 0 && !resolved; --i) {
        TOperInfo& op = operations_[static_cast<std::size_t>(i)];
        if (op.Kind == LexemeKind::Case && op.Target == -1) {
            op.Target = next + 1;
            resolved = true;
        } else if (isOwnDoCase(op)) {
            resolved = true;
        }
    }
    if (!resolved) FailLine(messages_.MsgMismatchCase, lex.Line);
    bool setGoTo = false, reached = false;
    for (int i = next - 1; i >= 0; --i) {
        TOperInfo& op = operations_[static_cast<std::size_t>(i)];
        if (isOwnDoCase(op)) {
            reached = true;
            break;
        }
        if (op.Kind == LexemeKind::GoTo && op.Target == -1) {
            op.Target = next + 1;
            setGoTo = true;
        }
    }
    if (!setGoTo && !reached) FailLine(messages_.MsgMismatchCase, lex.Line);
}

// ENDDO and ENDFOR: the loop's head, its EXITs and its label jump past the end; the end jumps
// back to the label.
void Compiler::BuildLoopEnd(const TLexeme& lex) {
    const int next = NextIndex();
    const bool isFor = lex.Kind == LexemeKind::EndFor;
    const LexemeKind head = isFor ? LexemeKind::For : LexemeKind::DoWhile;
    const LexemeKind label = isFor ? LexemeKind::LabelFor : LexemeKind::LabelWhile;
    int labelAt = -1;
    for (int i = next - 1; i >= 0; --i) {
        TOperInfo& op = operations_[static_cast<std::size_t>(i)];
        if (op.Target != -1) continue;
        if (op.Kind == head || op.Kind == LexemeKind::Exit) {
            op.Target = next + 1;
        } else if (op.Kind == label) {
            op.Target = next + 1;
            labelAt = i;
            break;
        }
    }
    if (labelAt < 0) FailLine(messages_.MsgMismatchIf, lex.Line);
    TOperInfo op = Make(lex);
    // A FOR loop jumps back past its label: the label runs only when the loop is entered
    // from above, and there it starts the iteration count afresh.
    op.Target = isFor ? labelAt + 1 : labelAt;
    AppendOperation(std::move(op));
}

void Compiler::BuildLoop(const TLexeme& lex) {
    const int next = NextIndex();
    const int at = SearchBack(next - 1, LexemeKind::LabelWhile, LexemeKind::LabelFor);
    if (at < 0) FailLine(messages_.MsgLoopOutside, lex.Line);
    TOperInfo op = Make(lex);
    const bool isFor = operations_[static_cast<std::size_t>(at)].Kind == LexemeKind::LabelFor;
    op.Target = isFor ? at + 1 : at;
    AppendOperation(std::move(op));
}

// FOR: the limit and the step (numbers or variables) are its operands; its label learns which
// operation it starts.
void Compiler::BuildFor(const TLexeme& lex) {
    const MessageSet& m = messages_;
    const int line = lex.Line;
    const int next = NextIndex();
    if (pending_.size() < 2)
        RaiseCompileError(PositionError(m, "", line, LineForm(m, line, m.MsgExpression)), line);
    for (std::size_t back = 1; back <= 2; ++back) {
        const PendingItem& item = pending_[pending_.size() - back];
        if (item.resultNumber > 0) continue;
        if (item.kind != LexemeKind::Number && item.kind != LexemeKind::Variable)
            FailLine(m.MsgForError, line);
    }
    TOperInfo op = Make(lex);
    op.Right = Take();
    op.Left = Take();
    const int labelAt = SearchBack(next - 1, LexemeKind::LabelFor, LexemeKind::LabelFor);
    if (labelAt >= 0) operations_[static_cast<std::size_t>(labelAt)].SetForOperationNumber(next + 1);
    AppendOperation(std::move(op));
}

void Compiler::FuseAppends() {
    // "v = v + x" is one Plus feeding one Assign of the same variable. Marking the Plus lets the
    // executor append to v's text in place instead of copying the whole text every time.
    for (std::size_t i = 0; i + 1 < operations_.size(); ++i) {
        TOperInfo& plus = operations_[i];
        const TOperInfo& assign = operations_[i + 1];
        if (plus.Kind == LexemeKind::Plus && plus.Left.Kind == LexemeKind::Variable &&
            assign.Kind == LexemeKind::Assign && assign.StoresValue() &&
            assign.Left.Kind == LexemeKind::Variable &&
            assign.Left.VariableIndex == plus.Left.VariableIndex &&
            assign.Right.Kind == LexemeKind::ResultRef &&
            assign.Right.ResultNumber == static_cast<int>(i) + 1)
            plus.Kind = LexemeKind::AppendAssign;
    }
}

} // namespace quillmox
