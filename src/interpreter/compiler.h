// The compiler: takes the lexer's statements one at a time, orders each into postfix form (the
// precedence pass) and builds one operation per operator, call or statement word (the building
// pass), resolving the jumps of IF, DO CASE, DO WHILE and FOR as their ends arrive.
#pragma once

#include "interpreter/lexeme.h"
#include "interpreter/operations.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

class TSession;
struct MessageSet;

// The value of a number literal as the lexer reads it (digits, optionally "." and digits): the
// double nearest to it, or 0 when it is beyond the range of doubles.
double NumberLiteralValue(std::string_view text);
// Whether a number literal (with an exponent or very many digits) lies within the range of
// doubles, so its value is not an overflow or an underflow to 0.
bool NumberLiteralFits(std::string_view text);

class Compiler {
public:
    // session: the clock that completes date literals without a year.
    Compiler(TSession& session, const MessageSet& messages);

    // Room for the operations of a text of that many characters.
    void ReserveFor(std::size_t textSize);
    // The text being compiled, quoted in refusals that suggest a better form of its line.
    void SetSource(const std::string* text) { source_ = text; }
    // Forgets the last text's operations and every half-built statement, keeping the storage, so
    // the next text compiles as in a new compiler.
    void Restart();
    // Orders and builds one statement (its lexemes end with EndOfStatement). Throws ESyntaxError,
    // or ERunError for an invalid date literal.
    void CompileStatement(std::vector<TLexeme>& statement);
    // After the last statement: checks that every jump has its target and fuses appends.
    void Finish();
    // Hands the operations over in parts as the text compiles, so a long text never holds all of
    // them at once: whenever a few thousand have been built and every structure is closed (no
    // IF, DO CASE or loop open, no jump without its target), they are finished as Finish
    // finishes a text and given to sink, and the compiler goes on with none. Operations, result
    // numbers and jump targets of a part count from its own start; a jump to the part's end goes
    // on with the next part. Finish hands over the last part, and Operations() is then empty.
    // The sink stays for the texts after (Restart keeps it).
    using PartSink = std::function<void(std::vector<TOperInfo>& operations)>;
    void HandOverParts(PartSink sink) { partSink_ = std::move(sink); }
    // The operations of a part before this many are not handed over.
    static constexpr std::size_t kPartOperations = 4096;

    const std::vector<TOperInfo>& Operations() const { return operations_; }
    // The same for a caller that reshapes them before they are used (the procedure loader).
    std::vector<TOperInfo>& EditOperations() { return operations_; }
    std::vector<TOperInfo> TakeOperations() { return std::move(operations_); }

    // When set, every statement's lexemes are copied to LexemeLog before they are compiled
    // (statements are dropped once built otherwise); for tests and diagnostics.
    bool KeepLexemes = false;
    std::vector<TLexeme> LexemeLog;

private:
    // A postfix item not consumed yet: an operand lexeme's data, or (resultNumber > 0) the
    // result of an operation.
    struct PendingItem {
        LexemeKind kind;
        int resultNumber;
        int index;
        int line;
        std::string text;
        int depth = 0;                             // brackets around the operation that made it
        LexemeKind madeBy = LexemeKind::EndOfStatement; // that operation's kind, for results
        bool logical = false;                      // a comparison's result (or AND/OR/XOR of one)
        bool percent = false;                      // a postfix "%" not yet applied
        int percentDepth = 0;                      // brackets around that "%"
    };

    // Precedence pass (compiler.cpp).
    void PrecedencePass(std::vector<TLexeme>& lexemes);
    // Building pass (builder.cpp), one step per kind of lexeme.
    void BuildItem(TLexeme& lex);
    void BuildOperator(const TLexeme& lex);
    void BuildCall(const TLexeme& lex);
    void BuildAssign(const TLexeme& lex);
    void BuildReturn(const TLexeme& lex);
    void BuildSet(const TLexeme& lex);
    void BuildDeclaration(const TLexeme& lex);
    void BuildCondition(const TLexeme& lex);
    void BuildElse(const TLexeme& lex);
    void BuildEndIf(const TLexeme& lex);
    void BuildCaseLabel(const TLexeme& lex);
    void BuildEndCase(const TLexeme& lex);
    void BuildLoopEnd(const TLexeme& lex);
    void BuildLoop(const TLexeme& lex);
    void BuildFor(const TLexeme& lex);
    void BuildSign(const TLexeme& lex);
    void BuildPercentSign(const TLexeme& lex);
    void BuildPercentOf(const TLexeme& lex);
    // Refusals of the building pass: a comparison feeding arithmetic, a sign feeding AND/OR/XOR.
    void CheckOperands(const TLexeme& lex, std::size_t count);
    [[noreturn]] void RefuseComparisonInArithmetic(const TLexeme& lex) const;
    // A postfix percent still pending on the last item becomes its own operation (x / 100).
    void ApplyPercent();
    // What a statement leaves over: a lone value becomes the statement's result; nothing stays.
    void EndStatement(int line);
    void FinishBuilding();
    void FuseAppends();
    // Hands the operations so far over as a part when they can stand on their own.
    void HandOverPartIfClosed();

    // Helpers of the building pass.
    void Need(std::size_t count, int line) const;
    TOperand Take();
    TOperInfo Make(const TLexeme& lex) const;
    void PushResult(int number, const TLexeme& madeBy, bool logical = false);
    TOperand OperandOf(const PendingItem& item) const;
    TOperand MakeOperand(LexemeKind kind, int index, const std::string& text) const;
    int SearchBack(int from, LexemeKind a, LexemeKind b) const;
    int AppendOperation(TOperInfo op);
    int NextIndex() const { return static_cast<int>(operations_.size()); }
    [[noreturn]] void FailLine(const std::string& message, int line) const;

    TSession& session_;
    const MessageSet& messages_;
    std::vector<TOperInfo> operations_;
    std::vector<std::size_t> postfix_; // indexes into the current statement
    std::vector<std::size_t> waiting_; // the precedence pass's stack of operators and statement words
    // Items before the current one that no operation has consumed yet. Every operation consumes
    // the items right before it, so a stack gives the same operations as rescanning the postfix
    // list from its start after each one, in linear time; it may carry items across statements.
    std::vector<PendingItem> pending_;
    std::size_t totalPostfix_ = 0;
    PartSink partSink_;
    std::size_t nextPartAt_ = kPartOperations; // the operation count at which a part is tried next
    int openStructures_ = 0; // IF, DO CASE, DO WHILE and FOR opened and not yet closed
    int declarations_ = 0;       // PROCEDURE and PARAMETERS operations built
    bool procedureText_ = false; // the text holds a PROCEDURE statement
    const std::string* source_ = nullptr;
};

} // namespace quillmox
