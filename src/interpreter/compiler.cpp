// The compiler: the precedence pass that orders a statement's lexemes into postfix form, and
// the end of a text (jump checks). The building pass is in builder.cpp.
#include "interpreter/compiler.h"

#include "base/datetime.h"
#include "base/errors.h"
#include "base/messages.h"
#include "base/system_services.h"
#include "interpreter/session.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace quillmox {
namespace {

// The statement words that wait on the stack until their statement ends.
bool IsStatementStackKind(LexemeKind k) {
    switch (k) {
    case LexemeKind::If:
    case LexemeKind::Else:
    case LexemeKind::EndIf:
    case LexemeKind::DoCase:
    case LexemeKind::Case:
    case LexemeKind::EndCase:
    case LexemeKind::DoWhile:
    case LexemeKind::EndDo:
    case LexemeKind::For:
    case LexemeKind::EndFor:
        return true;
    default:
        return false;
    }
}

bool IsCall(LexemeKind k) {
    return k == LexemeKind::FunctionCall || k == LexemeKind::ProcedureCall;
}

} // namespace

// With at most 15 digits the digits form a whole number a double holds exactly, and the powers
// of ten up to 1e15 are exact too, so one division gives the correctly rounded value, the same
// as from_chars; longer literals go through from_chars.
double NumberLiteralValue(std::string_view text) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::int64_t digits = 0;
    int count = 0;
    int places = -1; // digits after the point; -1 before a point is seen
    for (const char c : text) {
        if (c == '.' && places < 0) {
            places = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15) {
            double d = 0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            return d;
        }
        digits = digits * 10 + (c - '0');
        if (places >= 0) ++places;
    }
    const double whole = static_cast<double>(digits);
    return places > 0 ? whole / kPowersOfTen[places] : whole;
}

bool NumberLiteralFits(std::string_view text) {
    if (text.size() <= 15 && text.find_first_of("eE") == std::string_view::npos) return true;
    double d = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
    return error == std::errc() && end == text.data() + text.size();
}

Compiler::Compiler(TSession& session, const MessageSet& messages) : session_(session), messages_(messages) {}

void Compiler::FailLine(const std::string& message, int line) const {
    RaiseCompileError(LineForm(messages_, line, message), line);
}

// Room for the operations up front: pages of the reserve that are never written cost no memory,
// and the list is never copied while it grows.
void Compiler::ReserveFor(std::size_t textSize) {
    // Handed over in parts, the list holds about one part at a time.
    const std::size_t most = partSink_ ? 2 * kPartOperations : std::size_t{1} << 20;
    operations_.reserve(std::min<std::size_t>(textSize / 4 + 8, most));
}

void Compiler::Restart() {
    // A long text's storage is given back; a short one's is kept for the next text.
    constexpr std::size_t kKeptItems = 1024;
    auto empty = [](auto& list) {
        if (list.capacity() > kKeptItems)
            std::remove_reference_t<decltype(list)>().swap(list);
        else
            list.clear();
    };
    empty(operations_);
    empty(postfix_);
    empty(waiting_);
    empty(pending_);
    LexemeLog.clear();
    totalPostfix_ = 0;
    declarations_ = 0;
    procedureText_ = false;
    nextPartAt_ = kPartOperations;
    openStructures_ = 0;
}

void Compiler::Finish() {
    FinishBuilding();
    if (partSink_) {
        partSink_(operations_);
        operations_.clear();
    }
}

void Compiler::HandOverPartIfClosed() {
    if (openStructures_ != 0 || !pending_.empty()) return;
    // A jump still waiting for its target belongs to a structure the counter missed: no part
    // yet, and the next look comes only after as many operations again, so the looks cost
    // linear time in all.
    for (const TOperInfo& op : operations_) {
        const bool unresolved = JumpsToTarget(op.Kind) || op.Kind == LexemeKind::LabelWhile ||
                                op.Kind == LexemeKind::LabelFor || op.Kind == LexemeKind::Case;
        if ((unresolved && op.Target == -1) ||
            (op.Kind == LexemeKind::LabelFor && op.ForOperationNumber() == 0)) {
            nextPartAt_ = 2 * operations_.size();
            return;
        }
    }
    FinishBuilding();
    partSink_(operations_);
    operations_.clear();
    nextPartAt_ = kPartOperations;
}

// Each statement is ordered and built as soon as its end is read, so a long text never holds
// more than one statement's lexemes.
void Compiler::CompileStatement(std::vector<TLexeme>& statement) {
    if (KeepLexemes) LexemeLog.insert(LexemeLog.end(), statement.begin(), statement.end());
    PrecedencePass(statement);
    totalPostfix_ += postfix_.size();
    for (std::size_t index : postfix_)
        BuildItem(statement[index]);
    postfix_.clear();
    EndStatement(statement.empty() ? 0 : statement.back().Line);
    if (partSink_ && operations_.size() >= nextPartAt_) HandOverPartIfClosed();
}

void Compiler::PrecedencePass(std::vector<TLexeme>& lexemes) {
    std::vector<std::size_t>& stack = waiting_;
    stack.clear();
    postfix_.clear();
    auto moveTop = [&]() {
        postfix_.push_back(stack.back());
        stack.pop_back();
    };
    auto moveUntilFor = [&]() {
        while (!stack.empty() && lexemes[stack.back()].Kind != LexemeKind::For)
            moveTop();
    };
    auto endStatement = [&]() {
        while (!stack.empty()) {
            if (lexemes[stack.back()].Kind == LexemeKind::OpenParen)
                stack.pop_back();
            else
                moveTop();
        }
    };
    const std::size_t n = lexemes.size();
    for (std::size_t i = 0; i < n; ++i) {
        TLexeme& lex = lexemes[i];
        const LexemeKind k = lex.Kind;
        if (IsOperandKind(k) || k == LexemeKind::ProcedureHeader || k == LexemeKind::Parameter ||
            k == LexemeKind::GoTo || k == LexemeKind::Label || k == LexemeKind::LabelWhile ||
            k == LexemeKind::PercentSign) {
            // A percent sign belongs to the operand right before it, whatever waits on the stack.
            postfix_.push_back(i);
        } else if (k == LexemeKind::Assign || k == LexemeKind::Return || k == LexemeKind::Set ||
                   k == LexemeKind::OpenParen || k == LexemeKind::Negate || k == LexemeKind::UnaryPlus ||
                   IsStatementStackKind(k)) {
            if (k == LexemeKind::For) {
                // The loop variable is the variable lexeme written right after FOR.
                if (i + 1 >= n || lexemes[i + 1].Kind != LexemeKind::Variable)
                    FailLine(messages_.MsgForVariable, lex.Line);
                lex.LoopVariable = lexemes[i + 1].Text;
                lex.Index = lexemes[i + 1].Index;
            }
            stack.push_back(i);
        } else if (IsCall(k)) {
            const bool empty = i + 2 < n && lexemes[i + 1].Kind == LexemeKind::OpenParen &&
                               lexemes[i + 2].Kind == LexemeKind::CloseParen;
            lex.HasArguments = empty ? 0 : 1;
            stack.push_back(i);
        } else if (k == LexemeKind::Comma) {
            bool found = false;
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if (IsCall(lexemes[*it].Kind)) {
                    ++lexemes[*it].Separators;
                    found = true;
                    break;
                }
            }
            if (!found) FailLine(messages_.MsgExpression, lex.Line);
            while (!stack.empty() && lexemes[stack.back()].Kind != LexemeKind::OpenParen)
                moveTop();
        } else if (k == LexemeKind::CloseParen) {
            if (i + 1 < n && IsOperandKind(lexemes[i + 1].Kind)) FailLine(messages_.MsgExpression, lex.Line);
            while (!stack.empty()) {
                if (lexemes[stack.back()].Kind == LexemeKind::OpenParen) {
                    stack.pop_back();
                    break;
                }
                moveTop();
            }
            if (!stack.empty() && IsCall(lexemes[stack.back()].Kind)) moveTop();
        } else if (IsBinaryOperator(k)) {
            const int prio = Priority(k);
            while (!stack.empty()) {
                const LexemeKind topKind = lexemes[stack.back()].Kind;
                // A sign binds tighter than every binary operator but "^": -2^2 is -(2^2), and
                // -x > 1 compares -x (while a comparison binds tighter than arithmetic).
                if (topKind == LexemeKind::Negate || topKind == LexemeKind::UnaryPlus) {
                    if (k == LexemeKind::Power) break;
                    moveTop();
                    continue;
                }
                const int top = Priority(topKind);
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

TOperand Compiler::MakeOperand(LexemeKind kind, int index, const std::string& text) const {
    TOperand o;
    o.Kind = kind;
    switch (kind) {
    case LexemeKind::Number:
        // A signed literal is 0 - x, the value the sign gives any operand.
        o.Constant = Value::Real(!text.empty() && text[0] == '-'
                                     ? 0.0 - NumberLiteralValue(std::string_view(text).substr(1))
                                     : NumberLiteralValue(text));
        break;
    case LexemeKind::String:
        o.Constant = Value::Text(text);
        break;
    case LexemeKind::DateLiteral: {
        double day = 0;
        if (!ParseDateText(text, session_.services.now().year, day)) ThrowInvalidDate(text);
        o.Constant = Value::Date(day);
        break;
    }
    case LexemeKind::LogicalLiteral:
        o.Constant = Value::Logical(text == "t");
        break;
    case LexemeKind::Variable:
        o.VariableIndex = index;
        break;
    default:
        break;
    }
    return o;
}

void Compiler::FinishBuilding() {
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
            if (op.Target < 0 || op.Target > count) FailLine(messages_.MsgMismatchIf, op.Line);
            break;
        case LexemeKind::Case:
        case LexemeKind::GoTo:
            if (op.Target < 0 || op.Target > count) FailLine(messages_.MsgMismatchCase, op.Line);
            break;
        default:
            break;
        }
        // A FOR loop's label names the loop's own FOR operation.
        if (op.Kind == LexemeKind::LabelFor) {
            const int forNumber = op.ForOperationNumber();
            if (forNumber < 1 || forNumber > count ||
                operations_[static_cast<std::size_t>(forNumber - 1)].Kind != LexemeKind::For)
                FailLine(messages_.MsgMismatchIf, op.Line);
        }
    }
    FuseAppends();
}

} // namespace quillmox
