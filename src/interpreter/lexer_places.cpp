// The lexer's checks of where things stand in a statement: a sign or a percent sign by what
// comes before it, an operator between every two operands, statement words first on their line
// (and alone, for the words that close a block), loops closed innermost first.
#include "interpreter/lexer.h"

#include "base/errors.h"
#include "base/messages.h"
#include "functions/function_table.h"
#include "interpreter/operations.h"

namespace quillmox {

namespace {

// How a statement word is written, for messages; nullptr for every other kind.
const char* StatementWord(LexemeKind kind) {
    // Gives the text that MsgWordFirst, MsgWordAlone and MsgLoopCrossed show for a statement word.
    // DO WHILE is returned for LabelWhile, while the DoWhile kind falls to nullptr.
    switch (kind) {
    case LexemeKind::If:
        return "IF";
    case LexemeKind::Else:
        return "ELSE";
    case LexemeKind::EndIf:
        return "ENDIF";
    case LexemeKind::DoCase:
        return "DO CASE";
    case LexemeKind::EndCase:
        return "ENDCASE";
    case LexemeKind::LabelWhile:
        return "DO WHILE";
    case LexemeKind::EndDo:
        return "ENDDO";
    case LexemeKind::For:
        return "FOR";
    case LexemeKind::EndFor:
        return "ENDFOR";
    case LexemeKind::Exit:
        return "EXIT";
    case LexemeKind::Loop:
        return "LOOP";
    case LexemeKind::Return:
        return "RETURN";
    case LexemeKind::Set:
        return "SET";
    case LexemeKind::ProcedureHeader:
        return "PROCEDURE";
    case LexemeKind::Parameter:
        return "PARAMETERS";
    default:
        return nullptr;
    }
}

} // namespace

// The sign's role depends only on the kind just before it. Example: in "X = -3" the "-" follows
// Assign, so this returns true and it is an operand's sign. In "X - 3" it follows a variable, hits
// the default, and is binary. Negate and UnaryPlus are listed so that signs can stack, as in "-
// -3".
bool Lexer::OperandMayBegin() const {
    if (statementLexemes_ == 0 || IsBinaryOperator(lastKind_)) return true;
    switch (lastKind_) {
    case LexemeKind::OpenParen:
    case LexemeKind::Comma:
    case LexemeKind::Assign:
    case LexemeKind::If:
    case LexemeKind::Case:
    case LexemeKind::DoWhile:
    case LexemeKind::Return:
    case LexemeKind::To:
    case LexemeKind::Step:
    case LexemeKind::Set:
    case LexemeKind::Negate:
    case LexemeKind::UnaryPlus:
        return true;
    default:
        return false;
    }
}

// An empty statement never counts as having ended an operand, so its first lexeme can't trigger
// the missing-operator refusal.
bool Lexer::OperandEnded() const {
    return statementLexemes_ > 0 && (IsOperandKind(lastKind_) || lastKind_ == LexemeKind::CloseParen ||
                                     lastKind_ == LexemeKind::PercentSign);
}

std::string Lexer::ShownText(LexemeKind kind, std::size_t pos, std::string_view text) const {
    switch (kind) {
    case LexemeKind::String: {
        // The quote character is read back from the text at pos, so a message shows a string with
        // the quote it was written with. It falls back to '"' when no text is set or pos is past
        // its end.
        const char quote = text_ != nullptr && pos < text_->size() ? (*text_)[pos] : '"';
        return quote + std::string(text) + quote;
    }
    case LexemeKind::DateLiteral:
        return "{" + std::string(text) + "}";
    case LexemeKind::LogicalLiteral:
        // A logical literal with text "t" shows as .T.; any other text shows as .F.
        return text == "t" ? ".T." : ".F.";
    case LexemeKind::OpenParen:
        return "(";
    case LexemeKind::CloseParen:
        return ")";
    case LexemeKind::PercentSign:
        return "%";
    default:
        return std::string(text);
    }
}

void Lexer::CheckPlace(LexemeKind kind, int index, std::string_view text, std::size_t pos) {
    const MessageSet& m = messages_;
    // The end of a statement skips every check, so a word that must stand alone may be followed by
    // the line break.
    if (kind == LexemeKind::EndOfStatement) return;
    // Once ELSE, ENDIF or another closing word has been read, any further lexeme on its line is
    // refused.
    if (closingWord_ != nullptr) FailLine(FormatMessage(m.MsgWordAlone, {closingWord_}), line_);
    // A function call with index kOutputCall does not count as starting an operand, so it may
    // follow a finished operand without an operator.
    const bool startsOperand = IsOperandKind(kind) || kind == LexemeKind::OpenParen ||
                               kind == LexemeKind::ProcedureCall ||
                               (kind == LexemeKind::FunctionCall && index != kOutputCall);
    if (startsOperand && OperandEnded()) {
        const TLexeme& before = lexemes_.back();
        const std::string shownBefore =
            ShownText(before.Kind, static_cast<std::size_t>(before.Position - 1), before.Text);
        RaiseCompileError(OperatorMissingError(m, line_, shownBefore, ShownText(kind, pos, text)), line_);
    }
    // first demands an empty statement so far. alone also records the word in closingWord_, so the
    // next lexeme fails at the check above.
    bool first = false, alone = false;
    switch (kind) {
    case LexemeKind::If:
    case LexemeKind::For:
    case LexemeKind::Return:
    case LexemeKind::Set:
    case LexemeKind::ProcedureHeader:
    case LexemeKind::LabelWhile:
        first = true;
        break;
    case LexemeKind::Else:
    case LexemeKind::EndIf:
    case LexemeKind::DoCase:
    case LexemeKind::EndCase:
    case LexemeKind::EndDo:
    case LexemeKind::EndFor:
    case LexemeKind::Exit:
    case LexemeKind::Loop:
        first = alone = true;
        break;
    case LexemeKind::Parameter:
        // Only the first of consecutive Parameter lexemes must start the statement, so one
        // PARAMETERS word can carry several names.
        first = lastKind_ != LexemeKind::Parameter;
        break;
    case LexemeKind::To:
        // TO is allowed once, and only in a statement that holds FOR.
        if (!statementHasFor_ || statementHasTo_) FailLine(m.MsgForError, line_);
        statementHasTo_ = true;
        break;
    case LexemeKind::Step:
        // STEP needs FOR and an earlier TO, and is refused if statementHasStep_ is already set.
        if (!statementHasFor_ || !statementHasTo_ || statementHasStep_) FailLine(m.MsgForError, line_);
        break;
    default:
        break;
    }
    const char* word = StatementWord(kind);
    // Example: "X = 1 IF" fails here, because three lexemes come before IF.
    if (first && statementLexemes_ > 0) FailLine(FormatMessage(m.MsgWordFirst, {word}), line_);
    if (alone) closingWord_ = word;
    // Loops close innermost first: an ENDFOR inside a DO WHILE that the FOR encloses is refused.
    if (kind == LexemeKind::For || kind == LexemeKind::DoWhile) openLoops_.push_back(kind);
    if (kind == LexemeKind::EndFor || kind == LexemeKind::EndDo) {
        const LexemeKind head = kind == LexemeKind::EndFor ? LexemeKind::For : LexemeKind::DoWhile;
        // With no loop recorded on openLoops_, a closer is not matched here.
        if (!openLoops_.empty()) {
            if (openLoops_.back() != head) FailLine(FormatMessage(m.MsgLoopCrossed, {word}), line_);
            openLoops_.pop_back();
        }
    }
}

// A CASE or OTHERWISE statement starts its line.
void Lexer::RequireFirstWord(const char* word) {
    // This is the same rule and message as the first-word check in CheckPlace, for a word passed
    // in as text.
    if (statementLexemes_ > 0) FailLine(FormatMessage(messages_.MsgWordFirst, {word}), line_);
}

} // namespace quillmox
