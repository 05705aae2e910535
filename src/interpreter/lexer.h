// The lexer: cuts a text into lexemes, looks names up (functions, procedures, variables, SET
// options), checks that statements open and close in order, and hands every finished statement
// to the compiler.
#pragma once

#include "interpreter/lexeme.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

class Compiler;
class TSession;
class TVars;
struct MessageSet;

// Reads a procedure name at pos, by the rule of variable names (a letter or "_" first, then
// letters, digits and "_"), and moves past it; upper-cased, empty when no name starts there.
std::string ReadProcedureName(std::string_view text, std::size_t& pos);

class Lexer {
public:
    // Names are looked up in the session's procedures and in store; new variables (assignment
    // targets, parameters) are added to store under the current scope. statement holds the
    // statement being read; it is emptied first, and its storage serves text after text.
    Lexer(TSession& session, TVars& store, const MessageSet& messages, Compiler& compiler,
          std::vector<TLexeme>& statement);

    // Every lexeme gets this line number instead of counting line breaks (a calculator line).
    void NumberEveryLine(int line) {
        fixedLine_ = true;
        fixedLineNumber_ = line;
    }
    // The text's first line has this number (a procedure inside its file).
    void StartAtLine(int line) { line_ = line; }
    // The text is procedure `index` of the registry, whose name the loader has registered: its
    // PROCEDURE statement names that procedure, and a second PROCEDURE statement is refused.
    void LoadProcedure(int index) { loadingProcedure_ = index; }
    // The line being read (where a refusal stopped the reading).
    int Line() const { return line_; }
    // Reads the whole text, passing each statement to the compiler as soon as it ends; the
    // last statement is closed even without a final line break. Throws ESyntaxError.
    void Read(const std::string& text);

private:
    void ReadItem(const std::string& text, std::size_t& pos);
    void CloseStatement(std::size_t pos);
    void EmitLexeme(LexemeKind kind, std::size_t pos, int index, std::string_view text);
    void ReadWord(const std::string& text, std::size_t& pos);
    void ReadVariable(const std::string& text, std::size_t& pos, std::size_t start, const std::string& word);
    void ReadString(const std::string& text, std::size_t& pos);
    void ReadNumber(const std::string& text, std::size_t& pos);
    void ReadDate(const std::string& text, std::size_t& pos);
    void ReadDotted(const std::string& text, std::size_t& pos);
    void ReadDo(const std::string& text, std::size_t& pos);
    void ReadSetOption(const std::string& text, std::size_t& pos);
    void ReadProcedureHeader(const std::string& text, std::size_t& pos, std::size_t start);
    void ReadParameters(const std::string& text, std::size_t& pos, std::size_t start);
    void EmitCase(std::size_t pos);
    void CheckStatements(const TLexeme& lexeme);
    // A sign here is an operand's sign (start of a statement, after an operator, "(", ",", "="
    // or a word that takes an expression), not a binary + or -.
    bool OperandMayBegin() const;
    // The statement's last lexeme ends an operand: a literal, a variable, ")" or a postfix "%".
    bool OperandEnded() const;
    // Refuses two operands without an operator between them, statement words that are not the
    // first of their line or that have something after them, and loops closed out of order.
    void CheckPlace(LexemeKind kind, int index, std::string_view text, std::size_t pos);
    void RequireFirstWord(const char* word);
    // How a lexeme of the statement was written, for messages.
    std::string ShownText(LexemeKind kind, std::size_t pos, std::string_view text) const;
    [[noreturn]] void FailLine(const std::string& message, int line) const;

    static constexpr int kMaxCaseDepth = 10;

    TSession& session_;
    TVars& store_;
    const MessageSet& messages_;
    Compiler& compiler_;
    std::vector<TLexeme>& lexemes_; // the statement being read
    std::string scope_;             // upper-cased procedure being read; empty outside one

    int line_ = 1;
    int loadingProcedure_ = -1;
    bool headerRead_ = false;
    bool fixedLine_ = false;
    int fixedLineNumber_ = 0;
    int statementLexemes_ = 0;
    LexemeKind lastKind_ = kNoLexeme;
    bool outPending_ = false;
    bool statementHasFor_ = false;
    bool statementHasStep_ = false;
    bool statementHasSet_ = false;
    bool statementHasTo_ = false;
    int depth_ = 0;                    // brackets open in the statement
    const char* closingWord_ = nullptr; // the word that must end its line, once read
    const std::string* text_ = nullptr; // the text being read
    std::vector<LexemeKind> openLoops_; // For and DoWhile, innermost last
    // Statement counters.
    int ifCount_ = 0, elseCount_ = 0, endIfCount_ = 0;
    int doCaseCount_ = 0, caseCount_ = 0, endCaseCount_ = 0;
    int doWhileCount_ = 0, endDoCount_ = 0;
    int forCount_ = 0, toCount_ = 0, stepCount_ = 0, endForCount_ = 0;
    int caseDepth_ = 0;
    std::array<int, kMaxCaseDepth + 1> casesAtDepth_{};
};

} // namespace quillmox
