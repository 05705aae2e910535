// The interpreter of one text: the lexer and the compiler turn it into operations, the executor
// runs them. The evaluation driver and the procedure loader use this; the front ends use the
// public header quillmox/core.h instead.
#pragma once

#include "base/value.h"
#include "interpreter/compiler.h"
#include "interpreter/executor.h"
#include "interpreter/lexeme.h"
#include "interpreter/operations.h"

#include <string>
#include <vector>

namespace quillmox {

class TSession;
class TVars;
struct MessageSet;

class Interpreter {
public:
    // store: the variable store the text is compiled against and run on.
    Interpreter(TSession& session, TVars& store);

    // Every lexeme gets this line number (a calculator line evaluated on its own).
    void NumberEveryLine(int line) { fixedLine_ = line; }
    // The text's first line has this number (a procedure inside its file).
    void StartAtLine(int line) { firstLine_ = line; }
    // The text is procedure `index` of the registry, registered by the loader beforehand.
    void LoadProcedure(int index) { loadingProcedure_ = index; }
    // After a refusal: the line the lexer had reached.
    int FailedLine() const { return failedLine_; }
    // Keeps a copy of every lexeme in LexemeLog(); for tests and diagnostics.
    void KeepLexemes() { compiler_.KeepLexemes = true; }
    const std::vector<TLexeme>& LexemeLog() const { return compiler_.LexemeLog; }

    // Lexes and compiles the text; returns the number of operations. Throws ESyntaxError, or
    // ERunError for an invalid date literal. Each call starts afresh (the operations of the text
    // before are dropped), reusing the storage of the calls before it.
    int Compile(const std::string& text);
    std::vector<TOperInfo> TakeOperations() { return compiler_.TakeOperations(); }
    // The compiled operations, before they are taken.
    const std::vector<TOperInfo>& Operations() const { return compiler_.Operations(); }
    // The compiled operations, to be changed in place and used without taking them: their
    // storage serves the next text.
    std::vector<TOperInfo>& EditOperations() { return compiler_.EditOperations(); }
    // Compile hands the operations to sink in parts as they are built (see
    // Compiler::HandOverParts), for a long program that is translated as it compiles.
    void HandOverParts(Compiler::PartSink sink) { compiler_.HandOverParts(std::move(sink)); }

    // Runs operations on the store; throws ERunError.
    Value Run(const std::vector<TOperInfo>& operations) { return executor_.Run(operations); }
    // Runs operations with per-run state the caller keeps, so the same operations can run many times.
    Value Run(const std::vector<TOperInfo>& operations, ExecFrame& frame) {
        return executor_.Run(operations, frame);
    }
    // Runs compact code translated for the store (a program compiled in parts); throws ERunError.
    Value Run(CompactCode& code, ExecFrame& frame) { return executor_.RunCompact(code, frame); }
    // Forgets what "?" wrote so far.
    void ClearOutput() { executor_.OutputLines.clear(); }
    // Hands every line "?" writes to sink as it is written instead of keeping it.
    void StreamOutput(std::function<void(const std::string&)> sink) {
        executor_.OutputSink = std::move(sink);
    }
    // Reference: runs go through the reference executor (see Executor::Translate); for tests.
    void SetTranslation(Executor::Translation translation) { executor_.Translate = translation; }
    // The lines "?" wrote.
    const std::vector<std::string>& OutputLines() const { return executor_.OutputLines; }

    const MessageSet& Messages() const { return messages_; }

private:
    TSession& session_;
    TVars& store_;
    const MessageSet& messages_;
    Compiler compiler_;
    std::vector<TLexeme> statement_; // the lexer's statement being read, kept from text to text
    Executor executor_;
    int fixedLine_ = 0;
    int firstLine_ = 1;
    int loadingProcedure_ = -1;
    int failedLine_ = 0;
};

} // namespace quillmox
