// The interpreter object: lexer, compiler and executor of one text.
#pragma once

#include "interpreter/lexeme.h"
#include "interpreter/messages.h"
#include "interpreter/operations.h"
#include "interpreter/value.h"

#include <array>
#include <string>
#include <vector>

namespace quillmox {

class TSession;
class TVars;

// One row of the SET option table.
struct TSet {
    const char* OptionName;
    const char* ValueKind;
    const char* AllowedValues;
};
inline constexpr int kSetOptionCount = 11;
inline constexpr int kSetDecimalsRow = 2;
const std::array<TSet, kSetOptionCount>& SetOptionTable();

// Settings the SET statement describes.
struct TSetup {
    std::string DateStyle = "GERMAN";
    int Decimals = 2;
    int Hours = 12;
};

// Per-run state of an execution: each operation's last result and FOR counter. A procedure
// call gets a frame of its own, so recursion does not overwrite its callers' intermediate results.
struct ExecFrame {
    std::vector<Value> Results;
    std::vector<std::int32_t> Counters;
    void Reset(std::size_t count);
};

class TLexicalAnalyzer {
public:
    // store: the variable store this object compiles against and runs on.
    TLexicalAnalyzer(TSession& session, TVars& store);

    bool ProcedureMode = false;     // works on the procedure store
    std::string CurrentScope;       // upper-cased procedure being compiled
    bool LineFromOutside = false;   // every lexeme gets OutsideLine as its line
    int OutsideLine = 0;
    std::vector<std::string> OutputLines; // "?" output
    TSetup Setup;

    // Lexes and compiles the text; returns the number of operations. Throws ESyntaxError, or
    // ERunError for an invalid date literal.
    int CompileText(const std::string& text);
    // The compiled operations (moved out: the object compiles one text once).
    std::vector<TOperInfo> FetchOperations() { return std::move(operations_); }
    const std::vector<TOperInfo>& Operations() const { return operations_; }
    // When set, CompileText keeps a copy of every lexeme in LexemeLog (statements are compiled
    // one by one and their lexemes dropped otherwise); for tests and diagnostics.
    bool KeepLexemes = false;
    std::vector<TLexeme> LexemeLog;

    // Runs operations on this object's store; returns the result. Throws ERunError.
    Value Execute(const std::vector<TOperInfo>& operations);
    Value Execute(const std::vector<TOperInfo>& operations, ExecFrame& frame);

    const Value& ReadVariableOfStore(int index) const;
    void SelectMessages(const std::string& code);
    const MessageSet& Messages() const { return *messages_; }

private:
    // Lexer (lexer.cpp).
    void ReadItem(const std::string& text, std::size_t& pos);
    void EmitLexeme(LexemeKind kind, std::size_t pos, int index, std::string text);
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
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailLine(const std::string& message, int line) const;

    // Compiler (compiler.cpp).
    void CompileStatement();
    void PrecedencePass();
    void FinishBuilding();
    // A postfix item not consumed yet: an operand lexeme's data, or (resultNumber > 0) the
    // result of an operation.
    struct PendingItem {
        LexemeKind kind;
        int resultNumber;
        int index;
        int line;
        std::string text;
    };
    void BuildItem(std::size_t lexemeIndex);
    TOperand OperandOf(const PendingItem& item) const;
    TOperand MakeOperand(LexemeKind kind, int index, const std::string& text) const;
    int SearchBack(int from, LexemeKind a, LexemeKind b) const;
    int AppendOperation(TOperInfo op);
    void FuseAppends();

    TSession& session_;
    TVars& store_;
    const MessageSet* messages_;
    std::vector<TLexeme> lexemes_;
    std::vector<TOperInfo> operations_;
    std::vector<std::size_t> postfix_; // indexes into lexemes_ of the current statement
    // Items before the current one that no operation has consumed yet. Every operation consumes
    // the items right before it, so a stack gives the same operations as rescanning the postfix
    // list from its start after each one, in linear time; it may carry items across statements.
    std::vector<PendingItem> pending_;
    std::size_t totalPostfix_ = 0;

    // Lexer state.
    int line_ = 1;
    int statementLexemes_ = 0;
    LexemeKind lastKind_ = kNoLexeme;
    bool unarySign_ = false;
    bool outPending_ = false;
    bool statementHasFor_ = false;
    bool statementHasStep_ = false;
    bool statementHasSet_ = false;
    // Statement counters.
    int ifCount_ = 0, elseCount_ = 0, endIfCount_ = 0;
    int doCaseCount_ = 0, caseCount_ = 0, endCaseCount_ = 0;
    int doWhileCount_ = 0, endDoCount_ = 0;
    int forCount_ = 0, toCount_ = 0, stepCount_ = 0, endForCount_ = 0;
    int caseDepth_ = 0;
    std::array<int, 11> casesAtDepth_{};
};

inline constexpr int kMaxCaseDepth = 10;

} // namespace quillmox
