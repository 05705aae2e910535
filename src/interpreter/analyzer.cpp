// Creating the interpreter object and choosing its message set.
#include "interpreter/analyzer.h"

namespace quillmox {

TLexicalAnalyzer::TLexicalAnalyzer(TSession& session, TVars& store)
    : session_(session), store_(store), messages_(MessagesFor("eng")) {}

void TLexicalAnalyzer::SelectMessages(const std::string& code) {
    if (const MessageSet* set = MessagesFor(code)) messages_ = set;
}

} // namespace quillmox
