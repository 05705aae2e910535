// The lexer: cuts a text into lexemes, looks names up and checks the statement structure.
#include "interpreter/lexer.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/messages.h"
#include "functions/function_table.h"
#include "interpreter/compiler.h"
#include "interpreter/operations.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"

namespace quillmox {
namespace {

// Any byte 192 or above counts as a letter, so such bytes can start and continue names just as A-Z
// and a-z do.
bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsWordStart(unsigned char c) {
    return IsLetter(c) || c == '_';
}
bool IsWordChar(unsigned char c) {
    return IsWordStart(c) || IsDigit(c);
}
// Tabs are blanks everywhere outside literals.
bool IsBlankChar(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Past the end it gives 0, which matches no character class, so the lookaheads below never read
// out of range.
unsigned char At(const std::string& text, std::size_t pos) {
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
}

// A "%" right after an operand is the percent sign of that operand when what follows it ends the
// operand: the end of the line, an operator, a closing bracket or a comma. Before anything else
// (a number, a name, an opening bracket) it is the binary "a % b".
bool PercentIsPostfix(const std::string& text, std::size_t pos) {
    // Blanks between the "%" and what follows are skipped first: in "a% + b" the character tested
    // is "+".
    while (IsBlankChar(At(text, pos)))
        ++pos;
    const unsigned char c = At(text, pos);
    if (pos >= text.size() || c == '\r' || c == '\n') return true;
    // An operator or closing bracket next means the operand is complete: in "a + 5% * 2" the "%"
    // is the postfix sign of 5.
    if (std::string_view(")+-*/^%<>=!,&").find(static_cast<char>(c)) != std::string_view::npos) return true;
    std::size_t end = pos;
    // Only letters are taken after the dot, so ".AND." yields ".AND", which is why the dotted
    // operators are compared without their closing dot.
    if (c == '.') ++end;
    while (IsLetter(At(text, end)))
        ++end;
    std::string word = UpperCp1251(text.substr(pos, end - pos));
    if (c == '.')
        return word == ".AND" || word == ".OR" || word == QMX_CP1251(".И") || word == QMX_CP1251(".ИЛИ");
    // The letters are followed by a digit or "_", so the word is the start of a longer name: "x %
    // OR1" is the binary "%" before the name OR1.
    if (IsWordChar(At(text, end))) return false;
    return word == "AND" || word == "OR" || word == "XOR";
}

// A word that may be written in full or shortened to a start of at least 4 letters.
bool IsAbbreviation(const std::string& word, std::string_view full) {
    // word must already be upper case. Example: "ENDI" matches "ENDIF" and "ENDIF" itself matches,
    // but "END" is too short and "ENDIFS" is longer than the full word.
    return word.size() >= 4 && word.size() <= full.size() && full.compare(0, word.size(), word) == 0;
}

} // namespace

// pos must be at the name itself: nothing is skipped. With no word start there, pos is left as it
// was and the empty string comes back; otherwise pos moves past the name and the name is returned
// in upper case.
std::string ReadProcedureName(std::string_view text, std::size_t& pos) {
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    if (!IsWordStart(at(pos))) return std::string();
    const std::size_t start = pos;
    while (IsWordChar(at(pos)))
        ++pos;
    return UpperCp1251(text.substr(start, pos - start));
}

// The message is put in its line form with the line number, and RaiseCompileError is given both.
void Lexer::FailLine(const std::string& message, int line) const {
    RaiseCompileError(LineForm(messages_, line, message), line);
}

Lexer::Lexer(TSession& session, TVars& store, const MessageSet& messages, Compiler& compiler,
             std::vector<TLexeme>& statement)
    : session_(session), store_(store), messages_(messages), compiler_(compiler), lexemes_(statement) {
    // A refused text may have left a statement half read; a very long one's storage is given back.
    if (lexemes_.capacity() > 1024)
        std::vector<TLexeme>().swap(lexemes_);
    else
        lexemes_.clear();
}

void Lexer::Read(const std::string& text) {
    text_ = &text;
    compiler_.SetSource(&text);
    std::size_t pos = 0;
    // Each ReadItem call moves pos forward by at least one character, so this loop ends.
    while (pos < text.size())
        ReadItem(text, pos);
    // Closing once more at the end compiles the last statement even when the text does not end
    // with a line break.
    CloseStatement(text.size());
}

// A statement ends: "?" gets its closing ")", a FOR line without STEP its default step 1.
void Lexer::CloseStatement(std::size_t pos) {
    if (outPending_) EmitLexeme(LexemeKind::CloseParen, pos, 0, ")");
    if (statementHasFor_ && !statementHasStep_) {
        EmitLexeme(LexemeKind::Step, pos, 0, "step");
        EmitLexeme(LexemeKind::Number, pos, 0, "1");
    }
    EmitLexeme(LexemeKind::EndOfStatement, pos, 0, "~");
}

void Lexer::ReadItem(const std::string& text, std::size_t& pos) {
    // With a fixed line number every lexeme carries that number, however many line breaks the text
    // holds.
    if (fixedLine_) line_ = fixedLineNumber_;
    const unsigned char c = At(text, pos);
    const unsigned char next = At(text, pos + 1);

    switch (c) {
    // Only a carriage return ends a statement and counts a line; "\r\n" is consumed as one break.
    case '\r':
        CloseStatement(pos);
        ++line_;
        pos += next == '\n' ? 2 : 1;
        return;
    case ' ':
    case '\t':
        ++pos;
        return;
    case '!':
        if (next == '=') {
            EmitLexeme(LexemeKind::NotEqual, pos, 0, "<>");
            pos += 2;
        } else {
            // A lone "!" is NOT, emitted as a call of the NOT row; "!=" was taken above as
            // not-equal.
            EmitLexeme(LexemeKind::FunctionCall, pos, kNotFunctionRow, "not");
            ++pos;
        }
        return;
    case '"':
    case '\'':
        ReadString(text, pos);
        return;
    case '%':
        // OperandEnded decides whether an operand stands before the "%"; only then can
        // PercentIsPostfix make it the postfix sign.
        if (OperandEnded() && PercentIsPostfix(text, pos + 1))
            EmitLexeme(LexemeKind::PercentSign, pos, 0, "%");
        else
            EmitLexeme(LexemeKind::Percent, pos, 0, "%");
        ++pos;
        return;
    case '&':
        // A single "&" is refused; "&&" starts a comment running to the line's end, with the "\r"
        // left so the statement still closes.
        if (next != '&') FailLine(messages_.MsgExpression, line_);
        while (pos < text.size() && text[pos] != '\r')
            ++pos;
        return;
    case '(':
        EmitLexeme(LexemeKind::OpenParen, pos, 0, "(");
        ++pos;
        return;
    case ')':
        EmitLexeme(LexemeKind::CloseParen, pos, 0, ")");
        ++pos;
        return;
    case '*':
        // A "*" as the statement's first lexeme makes the whole line a comment; elsewhere "**" is
        // the power operator and "*" is multiplication.
        if (statementLexemes_ == 0) {
            while (pos < text.size() && text[pos] != '\r')
                ++pos;
        } else if (next == '*') {
            EmitLexeme(LexemeKind::Power, pos, 0, "^");
            pos += 2;
        } else {
            EmitLexeme(LexemeKind::Times, pos, 0, "*");
            ++pos;
        }
        return;
    case '+':
    case '-':
        // OperandMayBegin picks the sign: in "-x" at a statement's start it is Negate, in "a-x" it
        // is Minus.
        if (OperandMayBegin())
            EmitLexeme(c == '+' ? LexemeKind::UnaryPlus : LexemeKind::Negate, pos, 0, c == '+' ? "+" : "-");
        else if (c == '+')
            EmitLexeme(LexemeKind::Plus, pos, 0, "+");
        else
            EmitLexeme(LexemeKind::Minus, pos, 0, "-");
        ++pos;
        return;
    case ',':
        EmitLexeme(LexemeKind::Comma, pos, 0, ",");
        ++pos;
        return;
    case '.':
        ReadDotted(text, pos);
        return;
    case '/':
        if (next == '/') {
            while (pos < text.size() && text[pos] != '\r')
                ++pos;
        } else {
            EmitLexeme(LexemeKind::Divide, pos, 0, "/");
            ++pos;
        }
        return;
    case '<':
        if (next == '=') {
            EmitLexeme(LexemeKind::LessEqual, pos, 0, "<=");
            pos += 2;
        } else if (next == '>') {
            EmitLexeme(LexemeKind::NotEqual, pos, 0, "<>");
            pos += 2;
        } else {
            EmitLexeme(LexemeKind::Less, pos, 0, "<");
            ++pos;
        }
        return;
    case '=':
        // An "=" that opens a statement is an assignment of index 0, an expression with no store;
        // an "=" after a leading variable never gets here because ReadVariable consumes it.
        if (statementLexemes_ == 0)
            EmitLexeme(LexemeKind::Assign, pos, 0, ":=");
        else
            EmitLexeme(LexemeKind::Equal, pos, 0, "=");
        ++pos;
        return;
    case '>':
        if (next == '=') {
            EmitLexeme(LexemeKind::GreaterEqual, pos, 0, ">=");
            pos += 2;
        } else {
            EmitLexeme(LexemeKind::Greater, pos, 0, ">");
            ++pos;
        }
        return;
    case '?':
        // "?" becomes a call of the output row plus its opening bracket; EmitLexeme refuses it
        // when it is not the first lexeme of its statement.
        EmitLexeme(LexemeKind::FunctionCall, pos, kOutputCall, "out");
        EmitLexeme(LexemeKind::OpenParen, pos, 0, "(");
        ++pos;
        return;
    case '^':
        EmitLexeme(LexemeKind::Power, pos, 0, "^");
        ++pos;
        return;
    case '{':
        ReadDate(text, pos);
        return;
    default:
        break;
    }
    if (IsDigit(c)) {
        ReadNumber(text, pos);
        return;
    }
    if (IsWordStart(c)) {
        ReadWord(text, pos);
        return;
    }
    // Whatever no case above takes, such as a lone "\n" or a "]", is refused as a faulty
    // expression.
    FailLine(messages_.MsgExpression, line_);
}

void Lexer::ReadString(const std::string& text, std::size_t& pos) {
    const char delimiter = text[pos];
    // Nothing escapes the delimiter: the literal ends at the next quote of the same kind, even
    // lines later, and an unclosed one is refused.
    std::size_t close = text.find(delimiter, pos + 1);
    if (close == std::string::npos) FailLine(messages_.MsgExpression, line_);
    EmitLexeme(LexemeKind::String, pos, 0, std::string_view(text).substr(pos + 1, close - pos - 1));
    // A literal may run over several lines; the lines after it are numbered as the editor shows them.
    for (std::size_t i = pos + 1; i < close; ++i)
        if (text[i] == '\r' || (text[i] == '\n' && text[i - 1] != '\r')) ++line_;
    pos = close + 1;
}

void Lexer::ReadNumber(const std::string& text, std::size_t& pos) {
    std::size_t start = pos;
    while (IsDigit(At(text, pos)))
        ++pos;
    // The dot joins the number only when a digit follows: "1.5" is one number, while in "1.AND."
    // the dot is left for ReadDotted.
    if (At(text, pos) == '.' && IsDigit(At(text, pos + 1))) {
        ++pos;
        while (IsDigit(At(text, pos)))
            ++pos;
    }
    // An exponent: 1e3, 1.5E-3, 2E+2 (a letter right after digits is otherwise never a number).
    if (At(text, pos) == 'e' || At(text, pos) == 'E') {
        std::size_t digits = pos + 1;
        if (At(text, digits) == '+' || At(text, digits) == '-') ++digits;
        // Without digits after the sign the exponent is not taken: "2E+2" is read whole, while
        // "2E+" stops before the "E".
        if (IsDigit(At(text, digits))) {
            pos = digits;
            while (IsDigit(At(text, pos)))
                ++pos;
        }
    }
    const std::string_view literal = std::string_view(text).substr(start, pos - start);
    // A literal NumberLiteralFits rejects is refused with the literal in the message.
    if (!NumberLiteralFits(literal)) FailLine(FormatMessage(messages_.MsgNumberRange, {literal}), line_);
    EmitLexeme(LexemeKind::Number, start, 0, literal);
}

void Lexer::ReadDate(const std::string& text, std::size_t& pos) {
    std::size_t start = pos;
    std::size_t end = pos + 1;
    // Only digits and dots are read, so "{01.02.2003}" yields the text "01.02.2003".
    while (IsDigit(At(text, end)) || At(text, end) == '.')
        ++end;
    EmitLexeme(LexemeKind::DateLiteral, start, 0, UpperCp1251(text.substr(pos + 1, end - pos - 1)));
    pos = end < text.size() ? end + 1 : end; // the closing brace is skipped unchecked
}

void Lexer::ReadDotted(const std::string& text, std::size_t& pos) {
    std::size_t start = pos;
    std::size_t end = pos;
    // Dots and letters are read together so ".T." and ".AND." arrive whole; ".5" reads only "."
    // and is refused, so a number cannot start with a dot.
    while (At(text, end) == '.' || IsLetter(At(text, end)))
        ++end;
    const std::string word = UpperCp1251(text.substr(start, end - start));
    pos = end;
    if (word == ".AND." || word == QMX_CP1251(".И."))
        EmitLexeme(LexemeKind::And, start, 0, "and");
    else if (word == ".OR." || word == QMX_CP1251(".ИЛИ."))
        EmitLexeme(LexemeKind::Or, start, 0, "or");
    else if (word == ".T.")
        EmitLexeme(LexemeKind::LogicalLiteral, start, 0, "t");
    else if (word == ".F.")
        EmitLexeme(LexemeKind::LogicalLiteral, start, 0, "f");
    else
        FailLine(messages_.MsgExpression, line_);
}

void Lexer::EmitCase(std::size_t pos) {
    RequireFirstWord("CASE");
    if (caseDepth_ == 0) FailLine(messages_.MsgMismatchCase, line_); // no DO CASE is open
    // A later CASE at the same depth first ends the previous branch: GoTo jumps past ENDCASE and
    // Label is where the previous CASE's false jump lands. casesAtDepth_ is indexed from 1; ReadDo
    // keeps the depth at or below kMaxCaseDepth.
    if (casesAtDepth_[static_cast<std::size_t>(caseDepth_)] > 0) {
        EmitLexeme(LexemeKind::GoTo, pos, 0, "GoTo");
        EmitLexeme(LexemeKind::Label, pos, 0, "Label");
    }
    ++casesAtDepth_[static_cast<std::size_t>(caseDepth_)];
    // caseCount_ rises only in EmitLexeme, so caseCount_ + 1 is the 1-based number of this CASE
    // among all the text's CASEs.
    EmitLexeme(LexemeKind::Case, pos, caseCount_ + 1, "case");
}

void Lexer::ReadWord(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    while (IsWordChar(At(text, pos)))
        ++pos;
    const std::string word = UpperCp1251(std::string_view(text).substr(start, pos - start));
    // Compared as a view: a word of another length is told apart without reading it.
    const std::string_view w(word);
    // Blanks after the word are skipped, so "IF (x)" is treated as a word followed by a bracket,
    // just like "IF(x)".
    while (IsBlankChar(At(text, pos)))
        ++pos;
    const unsigned char next = At(text, pos);

    auto emitOperatorWord = [&]() {
        if (w == "OR")
            EmitLexeme(LexemeKind::Or, start, 0, "or");
        else if (w == "XOR")
            EmitLexeme(LexemeKind::Xor, start, 0, "xor");
        else if (w == "AND")
            EmitLexeme(LexemeKind::And, start, 0, "and");
        else if (w == "NOT")
            EmitLexeme(LexemeKind::FunctionCall, start, kNotFunctionRow, "not");
        else
            return false;
        return true;
    };
    auto emitTo = [&]() {
        EmitLexeme(LexemeKind::LabelFor, start, 0, "LabelFor");
        EmitLexeme(LexemeKind::To, start, 0, "to");
    };

    // A word followed by "(" is always an operator, a statement word or a call, never a variable.
    if (next == '(') {
        if (emitOperatorWord()) return;
        if (w == "IF") return EmitLexeme(LexemeKind::If, start, 0, "if");
        // TO( and STEP( are statement words only while a FOR is open; otherwise the name is looked
        // up as a function.
        if (w == "TO" && forCount_ > 0) return emitTo();
        if (w == "STEP" && forCount_ > 0) return EmitLexeme(LexemeKind::Step, start, 0, "step");
        if (w == "CASE") return EmitCase(start);
        const int row = FindFunction(word);
        // RETURN (a) + b returns; no function is named like the statement word.
        if (row < 0 && IsAbbreviation(word, "RETURN")) return EmitLexeme(LexemeKind::Return, start, 0, "return");
        const TProcs& registry = session_.procedures().Registry;
        // A user's procedure hides a function added beyond the classic library, also where the
        // function's name is shortened: the text then means what it meant without the function.
        const bool hidden =
            row >= 0 && FunctionRow(row).Added &&
            (registry.FindProcedure(word) >= 0 || registry.FindProcedure(FunctionRow(row).Name) >= 0);
        if (row >= 0 && !hidden) return EmitLexeme(LexemeKind::FunctionCall, start, row, word);
        const int proc = registry.FindProcedure(word);
        if (proc >= 0) return EmitLexeme(LexemeKind::ProcedureCall, start, proc, word);
        // A name before "(" that is neither a function nor a procedure is refused, naming the
        // word.
        RaiseCompileError(FormatMessage(messages_.MsgFunctionUndefined, {word}), line_);
    }

    // ON and OFF are logical values only within a SET statement; elsewhere they are read as names.
    if (statementHasSet_ && w == "ON") return EmitLexeme(LexemeKind::LogicalLiteral, start, 0, "t");
    if (statementHasSet_ && w == "OFF") return EmitLexeme(LexemeKind::LogicalLiteral, start, 0, "f");
    if (emitOperatorWord()) return;
    if (w == "DO") return ReadDo(text, pos);
    if (w == "SET") return ReadSetOption(text, pos);
    if (w == "FOR") return EmitLexeme(LexemeKind::For, start, 0, "for");
    if (w == "STEP") return EmitLexeme(LexemeKind::Step, start, 0, "step");
    // TO emits LabelFor ahead of To. "FOR i = 1 TO 10" gives For, i, Assign, 1, LabelFor, To, 10,
    // Step, 1, so LabelFor falls after the start value is stored and before the limit.
    if (w == "TO") return emitTo();
    if (w == "ENDFOR") return EmitLexeme(LexemeKind::EndFor, start, 0, "endfor");
    if (w == "IF") return EmitLexeme(LexemeKind::If, start, 0, "if");
    if (w == "ELSE") return EmitLexeme(LexemeKind::Else, start, 0, "else");
    if (IsAbbreviation(word, "ENDIF")) return EmitLexeme(LexemeKind::EndIf, start, 0, "endif");
    if (IsAbbreviation(word, "ENDCASE")) {
        // The depth goes into the lexeme before it is lowered. Without an open DO CASE the depth
        // stays 0, and the counts in CheckStatements refuse the ENDCASE.
        EmitLexeme(LexemeKind::EndCase, start, caseDepth_, "endcase");
        if (caseDepth_ > 0) {
            casesAtDepth_[static_cast<std::size_t>(caseDepth_)] = 0;
            --caseDepth_;
        }
        return;
    }
    if (IsAbbreviation(word, "ENDDO")) return EmitLexeme(LexemeKind::EndDo, start, 0, "enddo");
    if (w == "LOOP") return EmitLexeme(LexemeKind::Loop, start, 0, "loop");
    if (w == "EXIT") return EmitLexeme(LexemeKind::Exit, start, 0, "exit");
    if (IsAbbreviation(word, "RETURN")) return EmitLexeme(LexemeKind::Return, start, 0, "return");
    if (IsAbbreviation(word, "PROCEDURE") || IsAbbreviation(word, "FUNCTION"))
        return ReadProcedureHeader(text, pos, start);
    if (IsAbbreviation(word, "PARAMETERS")) return ReadParameters(text, pos, start);
    if (w == "CASE") return EmitCase(start);
    // OTHERWISE ends the previous branch exactly as a later CASE does, but emits no test of its
    // own.
    if (IsAbbreviation(word, "OTHERWISE")) {
        RequireFirstWord("OTHERWISE");
        if (caseDepth_ == 0) FailLine(messages_.MsgMismatchCase, line_);
        EmitLexeme(LexemeKind::GoTo, start, 0, "GoTo");
        EmitLexeme(LexemeKind::Label, start, 0, "Label");
        closingWord_ = "OTHERWISE";
        return;
    }
    // Every word not taken above is read as a variable.
    ReadVariable(text, pos, start, word);
}

void Lexer::ReadVariable(const std::string& text, std::size_t& pos, std::size_t start,
                         const std::string& word) {
    // An assignment is recognised only at a statement's start or right after FOR, and only with
    // "=" next; ReadWord has already skipped the blanks, so "x = 1" qualifies.
    const bool assignable = (statementLexemes_ == 0 || lastKind_ == LexemeKind::For) && At(text, pos) == '=';
    int index = store_.FindVariable(word, scope_);
    if (index < 0) {
        // An unknown name is refused unless it is being assigned; then it is created as .F. in the
        // current scope.
        if (!assignable) FailLine(FormatMessage(messages_.MsgUnknownVariableNamed, {word}), line_);
        index = store_.SetVariable(word, Value::Logical(false), scope_);
    }
    EmitLexeme(LexemeKind::Variable, start, index, word);
    if (assignable) {
        // The "=" is consumed here and Assign gets index 1, meaning the value is stored into the
        // variable.
        EmitLexeme(LexemeKind::Assign, pos, 1, ":=");
        ++pos;
    }
}

void Lexer::ReadDo(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    // Only letters are read after DO, so "DO CASE" and "DO WHILE" are recognised and any other
    // word is refused through DoWordError.
    while (IsLetter(At(text, pos)))
        ++pos;
    const std::string word = UpperCp1251(std::string_view(text).substr(start, pos - start));
    if (word == "CASE") {
        // The depth is checked before it rises, so it never exceeds kMaxCaseDepth, and the counter
        // of cases at the new depth starts at 0.
        if (caseDepth_ >= kMaxCaseDepth) FailLine(messages_.MsgMismatchCase, line_);
        ++caseDepth_;
        casesAtDepth_[static_cast<std::size_t>(caseDepth_)] = 0;
        EmitLexeme(LexemeKind::DoCase, start, caseDepth_, "DoCase");
        return;
    }
    if (word == "WHILE" || IsAbbreviation(word, "WHILE")) {
        // LabelWhile is placed before DoWhile, so the ENDDO jump comes back to the condition test;
        // "DO WHIL" is also accepted.
        EmitLexeme(LexemeKind::LabelWhile, start, 0, "LabelWhile");
        EmitLexeme(LexemeKind::DoWhile, start, 0, "DoWhile");
        return;
    }
    RaiseCompileError(DoWordError(messages_, word), line_);
}

void Lexer::ReadSetOption(const std::string& text, std::size_t& pos) {
    const std::size_t start = pos;
    // The character at pos joins the word unchecked; only letters are read after it.
    if (pos < text.size()) ++pos;
    while (IsLetter(At(text, pos)))
        ++pos;
    const std::string word = UpperCp1251(text.substr(start, pos - start));
    int row = -1;
    for (int i = 0; i < kSetOptionCount; ++i) {
        if (MatchesTableName(word, SetOptionTable()[static_cast<std::size_t>(i)].OptionName)) {
            row = i;
            break;
        }
    }
    if (row < 0) RaiseCompileError(FormatMessage(messages_.MsgSetOperator, {word}), line_);
    while (IsBlankChar(At(text, pos)))
        ++pos;
    // An optional TO after the option is consumed here, so no To lexeme is emitted; otherwise
    // CheckStatements would refuse it as a TO outside FOR.
    if ((At(text, pos) == 'T' || At(text, pos) == 't') &&
        (At(text, pos + 1) == 'O' || At(text, pos + 1) == 'o'))
        pos += 2;
    EmitLexeme(LexemeKind::Set, start, row, SetOptionTable()[static_cast<std::size_t>(row)].OptionName);
    statementHasSet_ = true;
}

void Lexer::ReadProcedureHeader(const std::string& text, std::size_t& pos, std::size_t start) {
    const std::string name = ReadProcedureName(text, pos);
    if (name.empty()) RaiseCompileError(messages_.MsgProcedureName, line_);
    TProcs& registry = session_.procedures().Registry;
    // When the loader is compiling a registered procedure, its index is used as given; otherwise
    // the name must be new and is added to the registry.
    int index = loadingProcedure_;
    if (index >= 0) {
        // The loader registered this procedure's name before compiling any body; a second
        // PROCEDURE statement in its text would name a procedure the loader does not know.
        if (headerRead_)
            RaiseCompileError(FormatMessage(messages_.MsgSecondHeader, {registry.Record(index).Name}), line_);
    } else {
        if (registry.FindProcedure(name) >= 0)
            RaiseCompileError(DuplicateProcedureError(messages_, line_, name), line_);
        index = registry.AddProcedure(name);
    }
    headerRead_ = true;
    // From here on, names are looked up and created in the procedure's scope, which ReadVariable
    // and ReadParameters pass to the store.
    scope_ = name;
    EmitLexeme(LexemeKind::ProcedureHeader, start, index, name);
}

void Lexer::ReadParameters(const std::string& text, std::size_t& pos, std::size_t start) {
    std::string list;
    // The character right after the keyword is taken whatever it is, unless the line ends there.
    if (pos < text.size() && text[pos] != '\r') {
        list.push_back(text[pos] == '\t' ? ' ' : text[pos]);
        ++pos;
    }
    while (IsWordChar(At(text, pos)) || IsBlankChar(At(text, pos)) || At(text, pos) == ',') {
        list.push_back(text[pos] == '\t' ? ' ' : text[pos]);
        ++pos;
    }
    // The appended comma closes the last item too: "PARAMETERS a, b" gives " A, B," and the items
    // "A" and "B".
    list = UpperCp1251(list) + ",";
    std::size_t itemStart = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != ',') continue;
        std::string item = list.substr(itemStart, i - itemStart);
        itemStart = i + 1;
        std::size_t b = item.find_first_not_of(' ');
        // An empty item, as in "a,,b" or a trailing comma, is refused.
        if (b == std::string::npos) RaiseCompileError(messages_.MsgParameters, line_);
        item = item.substr(b, item.find_last_not_of(' ') - b + 1);
        // Each parameter becomes a variable of value .F. in the procedure's scope, with one
        // Parameter lexeme each, all at the keyword's position.
        const int index = store_.SetVariable(item, Value::Logical(false), scope_);
        EmitLexeme(LexemeKind::Parameter, start, index, item);
    }
}

void Lexer::EmitLexeme(LexemeKind kind, std::size_t pos, int index, std::string_view text) {
    CheckPlace(kind, index, text, pos);
    const bool operand = IsOperandKind(kind);
    // A call must be followed by its bracket: "NOT x" puts an operand straight after the call
    // lexeme and is refused, as is an operand followed straight by a call.
    if ((operand && lastKind_ == LexemeKind::FunctionCall) ||
        (kind == LexemeKind::FunctionCall && IsOperandKind(lastKind_)))
        FailLine(messages_.MsgExpression, line_);
    if (kind == LexemeKind::FunctionCall && index == kOutputCall) {
        if (statementLexemes_ > 0) FailLine(messages_.MsgExpression, line_);
        outPending_ = true;
    }

    // Built in place: the statement's storage is reused, so a lexeme costs no allocation.
    TLexeme& lexeme = lexemes_.emplace_back();
    lexeme.Kind = kind;
    lexeme.Position = static_cast<std::int32_t>(pos) + 1;
    lexeme.Line = line_;
    lexeme.Index = index;
    lexeme.Text.assign(text);
    // A ")" is lowered before it is stored and a "(" raised after, so a matching pair gets the
    // same Depth: in "(a)" the brackets have 0 and a has 1.
    if (kind == LexemeKind::CloseParen) --depth_;
    lexeme.Depth = depth_;
    if (kind == LexemeKind::OpenParen) ++depth_;

    lastKind_ = kind;
    // Only a statement word changes the counters CheckStatements looks at.
    bool counted = true;
    switch (kind) {
    case LexemeKind::If:
        ++ifCount_;
        break;
    case LexemeKind::Else:
        ++elseCount_;
        break;
    case LexemeKind::EndIf:
        ++endIfCount_;
        break;
    case LexemeKind::DoCase:
        ++doCaseCount_;
        break;
    case LexemeKind::Case:
        ++caseCount_;
        break;
    case LexemeKind::EndCase:
        ++endCaseCount_;
        break;
    case LexemeKind::DoWhile:
        ++doWhileCount_;
        break;
    case LexemeKind::EndDo:
        ++endDoCount_;
        break;
    case LexemeKind::For:
        ++forCount_;
        statementHasFor_ = true;
        break;
    case LexemeKind::To:
        ++toCount_;
        break;
    case LexemeKind::Step:
        ++stepCount_;
        if (statementHasFor_) statementHasStep_ = true;
        break;
    case LexemeKind::EndFor:
        ++endForCount_;
        break;
    default:
        counted = kind == LexemeKind::Loop || kind == LexemeKind::Exit;
        break;
    }
    // At a statement's end all per-statement state goes back to its start, with lastKind_ set to
    // kNoLexeme, so the next statement's first lexeme sees no predecessor.
    if (kind == LexemeKind::EndOfStatement) {
        statementLexemes_ = 0;
        lastKind_ = kNoLexeme;
        outPending_ = false;
        statementHasTo_ = false;
        depth_ = 0;
        closingWord_ = nullptr;
        statementHasFor_ = false;
        statementHasStep_ = false;
        statementHasSet_ = false;
    } else {
        ++statementLexemes_;
    }
    // The check runs on the lexeme just stored, after the counters above have moved.
    if (counted) CheckStatements(lexemes_.back());
    if (kind == LexemeKind::EndOfStatement) {
        // The whole statement goes to the compiler at once; clear keeps the storage for the next
        // statement.
        compiler_.CompileStatement(lexemes_);
        lexemes_.clear();
    }
}

void Lexer::CheckStatements(const TLexeme& lexeme) {
    const MessageSet& m = messages_;
    const int line = lexeme.Line;
    // The counts run over the whole text, so an ENDIF or ELSE seen before any IF is refused at
    // once.
    if (ifCount_ < endIfCount_ || ifCount_ < elseCount_) FailLine(m.MsgMismatchIf, line);
    if (doCaseCount_ < endCaseCount_) FailLine(m.MsgMismatchCase, line);
    // CASE or ENDCASE appearing while no DO CASE has ever been seen is refused.
    if (doCaseCount_ == 0 && caseCount_ + endCaseCount_ > 0) FailLine(m.MsgMismatchCase, line);
    if (lexeme.Kind == LexemeKind::Loop && forCount_ == 0 && doWhileCount_ == 0)
        FailLine(m.MsgLoopOutside, line);
    if (lexeme.Kind == LexemeKind::Exit && forCount_ == 0 && doWhileCount_ == 0)
        FailLine(m.MsgExitOutside, line);
    if (endDoCount_ > 0 && doWhileCount_ == 0) FailLine(m.MsgEndDoOutside, line);
    if (forCount_ == 0) {
        if (endForCount_ > 0) FailLine(m.MsgEndForOutside, line);
        // TO or STEP while no FOR is open is refused.
        if (toCount_ + stepCount_ > 0) FailLine(m.MsgForError, line);
    } else if (toCount_ < stepCount_) {
        FailLine(m.MsgForError, line);
    }
    // When the loops of a kind balance, their counters drop to 0: after DO WHILE ... ENDDO, a LOOP
    // with no FOR open is refused as outside any loop.
    if (doWhileCount_ > 0 && doWhileCount_ == endDoCount_) doWhileCount_ = endDoCount_ = 0;
    if (forCount_ > 0 && forCount_ == endForCount_) forCount_ = toCount_ = stepCount_ = endForCount_ = 0;
}

} // namespace quillmox
