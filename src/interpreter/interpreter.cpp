// Lexer, compiler and executor of one text wired together.
#include "interpreter/interpreter.h"

#include "base/messages.h"
#include "interpreter/lexer.h"
#include "interpreter/session.h"

namespace quillmox {

// messages_ is declared before compiler_, so the compiler is handed a message set that is already
// bound; the executor gets the same session and store the lexer compiles against.
Interpreter::Interpreter(TSession& session, TVars& store)
    : session_(session), store_(store), messages_(MessagesOf(session.LanguageCode)),
      compiler_(session, messages_), executor_(session, store) {}

int Interpreter::Compile(const std::string& text) {
    // Restart drops the previous text's operations, so each Compile starts afresh while reusing
    // their storage.
    compiler_.Restart();
    failedLine_ = 0;
    compiler_.ReserveFor(text.size());
    // The lexer lives for this call only; statement_ belongs to the interpreter and is lent to it,
    // so its storage outlasts the lexer.
    Lexer lexer(session_, store_, messages_, compiler_, statement_);
    if (fixedLine_ > 0) lexer.NumberEveryLine(fixedLine_);
    lexer.StartAtLine(firstLine_);
    lexer.LoadProcedure(loadingProcedure_);
    try {
        lexer.Read(text);
        compiler_.Finish();
    } catch (...) {
        // The lexer's line is recorded before rethrowing, so FailedLine() names where the refusal
        // happened.
        failedLine_ = lexer.Line();
        throw;
    }
    return static_cast<int>(compiler_.Operations().size());
}

} // namespace quillmox
