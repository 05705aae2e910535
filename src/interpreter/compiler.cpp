// The compiler: the precedence pass that orders lexemes into postfix form and the building
// pass that makes one operation per operator, call or statement word and resolves the jumps.
#include "interpreter/analyzer.h"

#include "functions/function_table.h"
#include "interpreter/datetime.h"
#include "interpreter/errors.h"
#include "interpreter/session.h"
#include "functions/system_services.h"
#include "interpreter/variables.h"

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
    PrecedencePass();
    BuildingPass();
    return static_cast<int>(operations_.size());
}

void TLexicalAnalyzer::PrecedencePass() {
    std::vector<std::size_t> stack;
    postfix_.clear();
    postfix_.reserve(lexemes_.size());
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

TOperand TLexicalAnalyzer::MakeOperand(const TLexeme& lexeme) const {
    TOperand o;
    o.Kind = lexeme.Kind;
    switch (lexeme.Kind) {
    case LexemeKind::Number: {
        double d = 0;
        std::from_chars(lexeme.Text.data(), lexeme.Text.data() + lexeme.Text.size(), d);
        o.Constant = Value::Real(d);
        break;
    }
    case LexemeKind::String: o.Constant = Value::Text(lexeme.Text); break;
    case LexemeKind::DateLiteral: {
        double day = 0;
        if (!ParseDateText(lexeme.Text, session_.services.now().year, day)) ThrowInvalidDate(lexeme.Text);
        o.Constant = Value::Date(day);
        break;
    }
    case LexemeKind::LogicalLiteral: o.Constant = Value::Logical(lexeme.Text == "t"); break;
    case LexemeKind::Variable: o.VariableIndex = lexeme.Index; break;
    default: break;
    }
    return o;
}

int TLexicalAnalyzer::AppendOperation(TOperInfo op) {
    operations_.push_back(std::move(op));
    return static_cast<int>(operations_.size()); // the new operation's 1-based number
}

void TLexicalAnalyzer::BuildingPass() {
    operations_.clear();
    if (postfix_.size() == 1) {
        const TLexeme& only = lexemes_[postfix_[0]];
        if (only.Kind == LexemeKind::Number || only.Kind == LexemeKind::String ||
            only.Kind == LexemeKind::DateLiteral) {
            TOperInfo op;
            op.Kind = LexemeKind::Copy;
            op.Line = only.Line;
            op.Left = MakeOperand(only);
            op.Right = op.Left;
            AppendOperation(std::move(op));
            return;
        }
    }
    // Items before the current one that no operation has consumed yet. Every operation consumes
    // the items right before it, so a stack gives the same operations as rescanning the list
    // from its start after each one, in linear time.
    std::vector<PendingItem> pending;
    pending.reserve(postfix_.size());
    for (std::size_t i = 0; i < postfix_.size(); ++i) BuildItem(postfix_[i], pending);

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
