// The interpreter's message table in its two language sets, and the ways messages are composed.
#pragma once

#include <string>

namespace quillmox {

// One language set of the message table; texts are cp1251.
struct MessageSet {
    std::string MsgLine;
    std::string MsgSetOperator1;
    std::string MsgSetOperator2;
    std::string MsgFunction1;
    std::string MsgFunction2;
    std::string MsgUnknownVariable;
    std::string MsgExpression;
    std::string MsgMismatchIf;
    std::string MsgMismatchCase;
    std::string MsgLoopOutside;
    std::string MsgExitOutside;
    std::string MsgEndDoOutside;
    std::string MsgEndForOutside;
    std::string MsgForError;
    std::string MsgForVariable;
    std::string MsgParameters;
    std::string MsgProcedureName;
    std::string MsgProcedureDuplicate;
};

// The set for "rus" or "eng"; nullptr for any other code.
const MessageSet* MessagesFor(const std::string& code);

// "String N, message" (with the set's own word for the line).
std::string LineForm(const MessageSet& m, int line, const std::string& message);
// "*<place>  .String N, message": the position error.
std::string PositionError(const MessageSet& m, const std::string& place, int line, const std::string& message);
// "String N, Функция \"NAME\" количество параметров меньше MIN" (or больше MAX).
std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew, int limit);
// "Оператор \"WORD\" не определен": DO followed by neither CASE nor WHILE.
std::string DoWordError(const std::string& word);

} // namespace quillmox
