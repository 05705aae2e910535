// The compiler: the precedence pass that orders lexemes into postfix form and the building
// pass that makes one operation per operator, call or statement word and resolves the jumps.
#include "interpreter/analyzer.h"

#include "functions/function_table.h"
#include "interpreter/datetime.h"
#include "interpreter/errors.h"
#include "interpreter/session.h"
#include "functions/system_services.h"
#include "interpreter/variables.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace quillmox {
namespace {

constexpr std::array<std::uint8_t, 64> MakePriorities() {
    std::array<std::uint8_t, 64> table{};
#define QMX_KIND_PRIO(name, code, prio) table[code] = prio;
    QMX_LEXEME_KINDS(QMX_KIND_PRIO)
#undef QMX_KIND_PRIO
    return table;
}
constexpr std::array<std::uint8_t, 64> kPriorities = MakePriorities();
static_assert(kPriorities[static_cast<int>(LexemeKind::Equal)] == 7 && kPriorities[static_cast<int>(LexemeKind::Set)] == 6);

bool IsStatementStackKind(LexemeKind k) {
    const int code = static_cast<int>(k);
    return code >= static_cast<int>(LexemeKind::If) && code <= static_cast<int>(LexemeKind::EndFor);
}

bool IsCall(LexemeKind k) { return k == LexemeKind::FunctionCall || k == LexemeKind::ProcedureCall; }

} // namespace

int Priority(LexemeKind kind) { return kPriorities[static_cast<int>(kind)]; }

const char* KindName(LexemeKind kind) {
    switch (kind) {
#define QMX_KIND_NAME(name, code, prio)                                                                  \
    case LexemeKind::name: return #name;
        QMX_LEXEME_KINDS(QMX_KIND_NAME)
#undef QMX_KIND_NAME
    }
    return "?";
}

int TLexicalAnalyzer::CompileText(const std::string& text) {
    // Room for the operations up front: pages of the reserve that are never written cost no
    // memory, and the list is never copied while it grows.
    operations_.reserve(std::min<std::size_t>(text.size() / 4 + 8, 1u << 20));
    std::size_t pos = 0;
    while (pos < text.size()) ReadItem(text, pos);
    // The last statement is closed like any other, so "?" or a FOR line without a final line
    // break still gets its ")" and its default STEP.
    if (outPending_) EmitLexeme(LexemeKind::CloseParen, text.size(), 0, ")");
    if (statementHasFor_ && !statementHasStep_) {
        EmitLexeme(LexemeKind::Step, text.size(), 0, "step");
        EmitLexeme(LexemeKind::Number, text.size(), 0, "1");
    }
    EmitLexeme(LexemeKind::EndOfStatement, text.size(), 0, "~");
    FinishBuilding();
    return static_cast<int>(operations_.size());
}

// Each statement is ordered and built as soon as its end is read, so a long text never holds
// more than one statement's lexemes.
void TLexicalAnalyzer::CompileStatement() {
    if (KeepLexemes) LexemeLog.insert(LexemeLog.end(), lexemes_.begin(), lexemes_.end());
    PrecedencePass();
    totalPostfix_ += postfix_.size();
    for (std::size_t index : postfix_) BuildItem(index);
    lexemes_.clear();
    postfix_.clear();
}

void TLexicalAnalyzer::PrecedencePass() {
    std::vector<std::size_t> stack;
    postfix_.clear();
    auto moveTop = [&]() {
        postfix_.push_back(stack.back());
        stack.pop_back();
    };
    auto moveUntilFor = [&]() {
        while (!stack.empty() && lexemes_[stack.back()].Kind != LexemeKind::For) moveTop();
    };
    auto endStatement = [&]() {
        while (!stack.empty()) {
            if (lexemes_[stack.back()].Kind == LexemeKind::OpenParen) stack.pop_back();
            else moveTop();
        }
    };
    const std::size_t n = lexemes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TLexeme& lex = lexemes_[i];
        const LexemeKind k = lex.Kind;
        if (IsOperandKind(k) || k == LexemeKind::ProcedureHeader || k == LexemeKind::Parameter ||
            k == LexemeKind::GoTo || k == LexemeKind::Label || k == LexemeKind::LabelWhile) {
            postfix_.push_back(i);
        } else if (k == LexemeKind::Assign || k == LexemeKind::Return || k == LexemeKind::Set ||
                   k == LexemeKind::OpenParen || IsStatementStackKind(k)) {
            if (k == LexemeKind::For) {
                // The loop variable is the variable lexeme written right after FOR.
                if (i + 1 >= n || lexemes_[i + 1].Kind != LexemeKind::Variable)
                    FailLine(messages_->MsgForVariable, lex.Line);
                lex.LoopVariable = lexemes_[i + 1].Text;
                lex.Index = lexemes_[i + 1].Index;
            }
            stack.push_back(i);
        } else if (IsCall(k)) {
            const bool empty = i + 2 < n && lexemes_[i + 1].Kind == LexemeKind::OpenParen &&
                               lexemes_[i + 2].Kind == LexemeKind::CloseParen;
            lex.HasArguments = empty ? 0 : 1;
            stack.push_back(i);
        } else if (k == LexemeKind::Comma) {
            bool found = false;
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if (IsCall(lexemes_[*it].Kind)) {
                    ++lexemes_[*it].Separators;
                    found = true;
                    break;
                }
            }
            if (!found) FailLine(messages_->MsgExpression, lex.Line);
            while (!stack.empty() && lexemes_[stack.back()].Kind != LexemeKind::OpenParen) moveTop();
        } else if (k == LexemeKind::CloseParen) {
            if (i + 1 < n && IsOperandKind(lexemes_[i + 1].Kind)) FailLine(messages_->MsgExpression, lex.Line);
            while (!stack.empty()) {
                if (lexemes_[stack.back()].Kind == LexemeKind::OpenParen) {
                    stack.pop_back();
                    break;
                }
                moveTop();
            }
            if (!stack.empty() && IsCall(lexemes_[stack.back()].Kind)) moveTop();
        } else if (IsBinaryOperator(k)) {
            const int prio = Priority(k);
            while (!stack.empty()) {
                const int top = Priority(lexemes_[stack.back()].Kind);
                if (top < 2 || top < prio) break;
                moveTop();
            }
            stack.push_back(i);
        } else if (k == LexemeKind::EndOfStatement) {
            endStatement();
        } else if (k == LexemeKind::Exit || k == LexemeKind::Loop) {
            endStatement();
            postfix_.push_back(i);
        } else if (k == LexemeKind::LabelFor) {
            moveUntilFor();
            postfix_.push_back(i);
        } else if (k == LexemeKind::To || k == LexemeKind::Step) {
            moveUntilFor();
        }
    }
    endStatement();
}

TOperand TLexicalAnalyzer::MakeOperand(LexemeKind kind, int index, const std::string& text) const {
    TOperand o;
    o.Kind = kind;
    switch (kind) {
    case LexemeKind::Number: {
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        o.Constant = Value::Real(d);
        break;
    }
    case LexemeKind::String: o.Constant = Value::Text(text); break;
    case LexemeKind::DateLiteral: {
        double day = 0;
        if (!ParseDateText(text, session_.services.now().year, day)) ThrowInvalidDate(text);
        o.Constant = Value::Date(day);
        break;
    }
    case LexemeKind::LogicalLiteral: o.Constant = Value::Logical(text == "t"); break;
    case LexemeKind::Variable: o.VariableIndex = index; break;
    default: break;
    }
    return o;
}

int TLexicalAnalyzer::AppendOperation(TOperInfo op) {
    operations_.push_back(std::move(op));
    return static_cast<int>(operations_.size()); // the new operation's 1-based number
}

void TLexicalAnalyzer::FinishBuilding() {
    // A text that is a single literal and nothing else still gives its value.
    if (totalPostfix_ == 1 && operations_.empty() && pending_.size() == 1 && pending_[0].resultNumber == 0) {
        const LexemeKind k = pending_[0].kind;
        if (k == LexemeKind::Number || k == LexemeKind::String || k == LexemeKind::DateLiteral) {
            TOperInfo op;
            op.Kind = LexemeKind::Copy;
            op.Line = pending_[0].line;
            op.Left = OperandOf(pending_[0]);
            op.Right = op.Left;
            AppendOperation(std::move(op));
            return;
        }
    }
    // Every jump must have a target: a structure left open (IF without ENDIF, a loop without its
    // end) is refused rather than run with a jump to nowhere.
    const int count = static_cast<int>(operations_.size());
    for (const TOperInfo& op : operations_) {
        switch (op.Kind) {
        case LexemeKind::If:
        case LexemeKind::Else:
        case LexemeKind::DoWhile:
        case LexemeKind::EndDo:
        case LexemeKind::For:
        case LexemeKind::EndFor:
        case LexemeKind::Exit:
        case LexemeKind::Loop:
        case LexemeKind::LabelWhile:
        case LexemeKind::LabelFor:
            if (op.Target < 0 || op.Target > count) FailLine(messages_->MsgMismatchIf, op.Line);
            break;
        case LexemeKind::Case:
        case LexemeKind::GoTo:
            if (op.Target < 0 || op.Target > count) FailLine(messages_->MsgMismatchCase, op.Line);
            break;
        default: break;
        }
    }
    FuseAppends();
}

} // namespace quillmox
