// The building pass: one operation per operator, call or statement word, with jump resolution.
#include "interpreter/analyzer.h"

#include "functions/function_table.h"
#include "interpreter/errors.h"

namespace quillmox {

TOperand TLexicalAnalyzer::OperandOf(const PendingItem& item) const {
    if (item.resultNumber == 0) return MakeOperand(item.kind, item.index, item.text);
    TOperand o;
    o.Kind = LexemeKind::ResultRef;
    o.ResultNumber = item.resultNumber;
    return o;
}

// The index of the nearest operation of kind a or b with an unresolved target, searching back
// from index `from`; -1 when there is none.
int TLexicalAnalyzer::SearchBack(int from, LexemeKind a, LexemeKind b) const {
    for (int i = from; i >= 0; --i) {
        const TOperInfo& op = operations_[static_cast<std::size_t>(i)];
        if ((op.Kind == a || op.Kind == b) && op.Target == -1) return i;
    }
    return -1;
}

void TLexicalAnalyzer::BuildItem(std::size_t lexemeIndex) {
    std::vector<PendingItem>& pending = pending_;
    TLexeme& lex = lexemes_[lexemeIndex];
    const LexemeKind k = lex.Kind;
    const int line = lex.Line;
    const MessageSet& m = *messages_;
    auto need = [&](std::size_t count) {
        if (pending.size() < count) FailLine(m.MsgExpression, line);
    };
    auto take = [&]() {
        TOperand o = OperandOf(pending.back());
        pending.pop_back();
        return o;
    };
    auto make = [&](LexemeKind kind) {
        TOperInfo op;
        op.Kind = kind;
        op.Line = line;
        op.Index = lex.Index;
        return op;
    };
    auto pushResult = [&](int number) { pending.push_back(PendingItem{LexemeKind::ResultRef, number, 0, line, {}}); };
    const int next = static_cast<int>(operations_.size()); // index the new operation gets

    if (IsBinaryOperator(k)) {
        need(2);
        TOperInfo op = make(k);
        op.Right = take();
        op.Left = take();
        pushResult(AppendOperation(std::move(op)));
        return;
    }
    switch (k) {
    case LexemeKind::FunctionCall:
    case LexemeKind::ProcedureCall: {
        const int argc = lex.HasArguments ? lex.Separators + 1 : 0;
        need(static_cast<std::size_t>(argc));
        if (k == LexemeKind::FunctionCall && lex.Index < kOutputCall) {
            const TFunction& f = FunctionRow(lex.Index);
            if (argc < f.MinArgs) Fail(ArgumentCountError(m, line, lex.Text, true, f.MinArgs));
            if (argc > f.MaxArgs) Fail(ArgumentCountError(m, line, lex.Text, false, f.MaxArgs));
        }
        if (argc > kMaxCallArguments) Fail(ArgumentCountError(m, line, lex.Text, false, kMaxCallArguments));
        TOperInfo op = make(k);
        op.ArgCount = static_cast<std::uint16_t>(argc);
        op.Args.resize(static_cast<std::size_t>(argc));
        for (int a = argc - 1; a >= 0; --a) op.Args[static_cast<std::size_t>(a)] = take();
        pushResult(AppendOperation(std::move(op)));
        return;
    }
    case LexemeKind::Assign: {
        TOperInfo op = make(k);
        if (lex.Index == 1) {
            need(2);
            op.Right = take();
            op.Left = take();
            // Only a variable can take a value: "b = 2 1" leaves a number where the name should be.
            if (op.Left.Kind != LexemeKind::Variable) FailLine(m.MsgExpression, line);
        } else {
            need(1);
            op.Left = take();
            op.Right = op.Left;
        }
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::Return: {
        if (pending.empty()) Fail(PositionError(m, "Ret", line, m.MsgExpression));
        TOperInfo op = make(k);
        op.Right = take();
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::Set: {
        need(1);
        TOperInfo op = make(k);
        op.ArgCount = 1;
        op.Args.push_back(take());
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::ProcedureHeader:
    case LexemeKind::Parameter: {
        TOperInfo op = make(k);
        op.Name = lex.Text;
        op.Target = 0;
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::If:
    case LexemeKind::Case:
    case LexemeKind::DoWhile: {
        need(1);
        TOperInfo op = make(k);
        op.Right = take();
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::Else: {
        AppendOperation(make(k));
        const int at = SearchBack(next - 1, LexemeKind::If, LexemeKind::If);
        if (at < 0) FailLine(m.MsgMismatchIf, line);
        operations_[static_cast<std::size_t>(at)].Target = next + 1;
        return;
    }
    case LexemeKind::EndIf: {
        AppendOperation(make(k));
        const int at = SearchBack(next - 1, LexemeKind::Else, LexemeKind::If);
        if (at < 0) FailLine(m.MsgMismatchIf, line);
        operations_[static_cast<std::size_t>(at)].Target = next + 1;
        return;
    }
    case LexemeKind::DoCase:
    case LexemeKind::GoTo:
    case LexemeKind::LabelWhile:
    case LexemeKind::LabelFor:
    case LexemeKind::Exit: AppendOperation(make(k)); return;
    case LexemeKind::Label: {
        AppendOperation(make(k));
        const int at = SearchBack(next - 1, LexemeKind::Case, LexemeKind::Case);
        if (at < 0) FailLine(m.MsgMismatchCase, line);
        operations_[static_cast<std::size_t>(at)].Target = next + 1;
        return;
    }
    case LexemeKind::EndCase: {
        AppendOperation(make(k));
        const int depth = lex.Index;
        auto isOwnDoCase = [&](const TOperInfo& op) { return op.Kind == LexemeKind::DoCase && op.Index == depth; };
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
        if (!resolved) FailLine(m.MsgMismatchCase, line);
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
        if (!setGoTo && !reached) FailLine(m.MsgMismatchCase, line);
        return;
    }
    case LexemeKind::EndDo:
    case LexemeKind::EndFor: {
        const bool isFor = k == LexemeKind::EndFor;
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
        if (labelAt < 0) FailLine(m.MsgMismatchIf, line);
        TOperInfo op = make(k);
        // A FOR loop jumps back past its label: the label runs only when the loop is entered
        // from above, and there it starts the iteration count afresh.
        op.Target = isFor ? labelAt + 1 : labelAt;
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::Loop: {
        const int at = SearchBack(next - 1, LexemeKind::LabelWhile, LexemeKind::LabelFor);
        if (at < 0) FailLine(m.MsgLoopOutside, line);
        TOperInfo op = make(k);
        const bool isFor = operations_[static_cast<std::size_t>(at)].Kind == LexemeKind::LabelFor;
        op.Target = isFor ? at + 1 : at;
        AppendOperation(std::move(op));
        return;
    }
    case LexemeKind::For: {
        if (pending.size() < 2) Fail(PositionError(m, "", line, LineForm(m, line, m.MsgExpression)));
        for (std::size_t back = 1; back <= 2; ++back) {
            const PendingItem& item = pending[pending.size() - back];
            if (item.resultNumber > 0) continue;
            const LexemeKind kind = item.kind;
            if (kind != LexemeKind::Number && kind != LexemeKind::Variable) FailLine(m.MsgForError, line);
        }
        TOperInfo op = make(k);
        op.Right = take();
        op.Left = take();
        const int labelAt = SearchBack(next - 1, LexemeKind::LabelFor, LexemeKind::LabelFor);
        if (labelAt >= 0) operations_[static_cast<std::size_t>(labelAt)].Index = next + 1;
        AppendOperation(std::move(op));
        return;
    }
    default:
        // Operands, and anything no step names, wait to be consumed.
        pending.push_back(PendingItem{k, 0, lex.Index, line, std::move(lex.Text)});
        return;
    }
}

void TLexicalAnalyzer::FuseAppends() {
    // "v = v + x" is one Plus feeding one Assign of the same variable. Marking the Plus lets the
    // executor append to v's text in place instead of copying the whole text every time.
    for (std::size_t i = 0; i + 1 < operations_.size(); ++i) {
        TOperInfo& plus = operations_[i];
        const TOperInfo& assign = operations_[i + 1];
        if (plus.Kind == LexemeKind::Plus && plus.Left.Kind == LexemeKind::Variable &&
            assign.Kind == LexemeKind::Assign && assign.Index == 1 && assign.Left.Kind == LexemeKind::Variable &&
            assign.Left.VariableIndex == plus.Left.VariableIndex && assign.Right.Kind == LexemeKind::ResultRef &&
            assign.Right.ResultNumber == static_cast<int>(i) + 1)
            plus.Kind = LexemeKind::AppendAssign;
    }
}

} // namespace quillmox
