// The message table of the interpreter and its composed forms.
#include "base/messages.h"

#include "base/codepage.h"

namespace quillmox {
namespace {

MessageSet MakeEnglish() {
    MessageSet m;
    m.MsgLine = "String";
    m.MsgSetOperator1 = "Operator \"";
    m.MsgSetOperator2 = "\" for operator 'Set' is not defined";
    m.MsgFunction1 = "Function \"";
    m.MsgFunction2 = "\" is not defined";
    m.MsgUnknownVariable = "Unknown variable";
    m.MsgExpression = "Error in expression";
    m.MsgMismatchIf = "Mismatch If...Else...EndIf";
    m.MsgMismatchCase = "Mismatch Do Case....EndCase";
    m.MsgLoopOutside = "Loop operator out of a cycle";
    m.MsgExitOutside = "Exit operator out of a cycle";
    m.MsgEndDoOutside = "EndDo operator out of a cycle";
    m.MsgEndForOutside = "EndFor operator out of a cycle";
    m.MsgForError = "Error in For operator";
    m.MsgForVariable = "For operator I do not find a cycle variable";
    m.MsgParameters = "Error in string of parametres";
    m.MsgProcedureName = "Error at the description of a name of procedure";
    m.MsgProcedureDuplicate = "Duplication of a name of procedure";
    return m;
}

MessageSet MakeRussian() {
    auto c = [](const char* utf8) { return Utf8ToCp1251(utf8); };
    MessageSet m;
    m.MsgLine = c("Строка");
    m.MsgSetOperator1 = c("Оператор \"");
    m.MsgSetOperator2 = c("\" для оператора 'Set' не определен");
    m.MsgFunction1 = c("Функция \"");
    m.MsgFunction2 = c("\" не определена");
    m.MsgUnknownVariable = c("Неизвестная переменная");
    m.MsgExpression = c("Ошибка в выражении");
    m.MsgMismatchIf = c("Несоответствие If..Else..EndIf");
    m.MsgMismatchCase = c("Несоответствие Do Case....EndCase");
    m.MsgLoopOutside = c("Оператор Loop вне цикла");
    m.MsgExitOutside = c("Оператор Exit вне цикла");
    m.MsgEndDoOutside = c("Оператор EndDo вне цикла");
    m.MsgEndForOutside = c("Оператор EndFor вне цикла");
    m.MsgForError = c("Ошибка в операторе For..to..[step]");
    m.MsgForVariable = c("Оператор For не нахожу переменную цикла");
    m.MsgParameters = c("Ошибка в строке параметров");
    m.MsgProcedureName = c("Ошибка при описании имени процедуры");
    m.MsgProcedureDuplicate = c("Повторение имени процедуры");
    return m;
}

} // namespace

const MessageSet* MessagesFor(const std::string& code) {
    static const MessageSet english = MakeEnglish();
    static const MessageSet russian = MakeRussian();
    if (code == "eng") return &english;
    if (code == "rus") return &russian;
    return nullptr;
}

std::string LineForm(const MessageSet& m, int line, const std::string& message) {
    return m.MsgLine + " " + std::to_string(line) + ", " + message;
}

std::string PositionError(const MessageSet& m, const std::string& place, int line, const std::string& message) {
    return "*" + place + "  ." + LineForm(m, line, message);
}

std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew, int limit) {
    return m.MsgLine + " " + std::to_string(line) + QMX_CP1251(", Функция \"") + name +
           (tooFew ? QMX_CP1251("\" количество параметров меньше ") : QMX_CP1251("\" количество параметров больше ")) +
           std::to_string(limit);
}

std::string DoWordError(const std::string& word) {
    return QMX_CP1251("Оператор \"") + word + QMX_CP1251("\" не определен");
}

} // namespace quillmox
