// Every error text of the core in one table, in its two language sets, and the ways messages
// are composed. Compile errors are refusals of a text (RaiseCompileError); run-time errors carry
// a class name and a message (RaiseRunError, see errors.h).
#pragma once

#include <string>

namespace quillmox {

// The compile-error and loader texts: member name, English, Russian (UTF-8 here; cp1251 in the
// set). Rows with the same text in both columns read the same in either language.
#define QMX_MESSAGES(X)                                                                                      \
    X(MsgLine, "String", "Строка")                                                                           \
    X(MsgSetOperator1, "Operator \"", "Оператор \"")                                                         \
    X(MsgSetOperator2, "\" for operator 'Set' is not defined", "\" для оператора 'Set' не определен")        \
    X(MsgFunction1, "Function \"", "Функция \"")                                                             \
    X(MsgFunction2, "\" is not defined", "\" не определена")                                                 \
    X(MsgUnknownVariable, "Unknown variable", "Неизвестная переменная")                                      \
    X(MsgExpression, "Error in expression", "Ошибка в выражении")                                            \
    X(MsgMismatchIf, "Mismatch If...Else...EndIf", "Несоответствие If..Else..EndIf")                         \
    X(MsgMismatchCase, "Mismatch Do Case....EndCase", "Несоответствие Do Case....EndCase")                   \
    X(MsgLoopOutside, "Loop operator out of a cycle", "Оператор Loop вне цикла")                             \
    X(MsgExitOutside, "Exit operator out of a cycle", "Оператор Exit вне цикла")                             \
    X(MsgEndDoOutside, "EndDo operator out of a cycle", "Оператор EndDo вне цикла")                          \
    X(MsgEndForOutside, "EndFor operator out of a cycle", "Оператор EndFor вне цикла")                       \
    X(MsgForError, "Error in For operator", "Ошибка в операторе For..to..[step]")                            \
    X(MsgForVariable, "For operator I do not find a cycle variable",                                         \
      "Оператор For не нахожу переменную цикла")                                                             \
    X(MsgParameters, "Error in string of parametres", "Ошибка в строке параметров")                          \
    X(MsgProcedureName, "Error at the description of a name of procedure",                                   \
      "Ошибка при описании имени процедуры")                                                                 \
    X(MsgProcedureDuplicate, "Duplication of a name of procedure", "Повторение имени процедуры")             \
    X(MsgArgumentFunction, ", Функция \"", ", Функция \"")                                                   \
    X(MsgArgumentsFewer, "\" количество параметров меньше ", "\" количество параметров меньше ")             \
    X(MsgArgumentsMore, "\" количество параметров больше ", "\" количество параметров больше ")              \
    X(MsgDoWord1, "Оператор \"", "Оператор \"")                                                              \
    X(MsgDoWord2, "\" не определен", "\" не определен")                                                      \
    X(MsgProcedureFileHeadline, "Error in a procedural file Proc.prg",                                       \
      "Ошибка в процедурном файле Proc.prg")                                                                 \
    X(MsgProcedureWord, "Procedure \"", "Procedure \"")                                                      \
    X(MsgSecondHeader, "\" holds a second PROCEDURE or FUNCTION statement",                                  \
      "\" holds a second PROCEDURE or FUNCTION statement")                                                   \
    X(MsgNotLoaded, "\" is not loaded", "\" is not loaded")                                                  \
    X(MsgNestedDeeper, "Procedure calls nested deeper than ", "Procedure calls nested deeper than ")         \
    X(MsgForStepZero, "Step 0 in For operator", "Шаг 0 в операторе For")                                 \
    X(MsgHiddenFunction1, "Procedure \"", "Процедура \"")                                                    \
    X(MsgHiddenFunction2, "\" of Proc.prg hides the built-in function ",                                     \
      "\" из Proc.prg скрывает встроенную функцию ")

// One language set of the message table; texts are cp1251.
struct MessageSet {
#define QMX_MESSAGE_MEMBER(name, english, russian) std::string name;
    QMX_MESSAGES(QMX_MESSAGE_MEMBER)
#undef QMX_MESSAGE_MEMBER
};

// The set for "rus" or "eng"; nullptr for any other code.
const MessageSet* MessagesFor(const std::string& code);
// The set the interpreter's refusals use ("eng"); the loader's and CLI's texts too.
const MessageSet& CompilerMessages();

// "String N, message" (with the set's own word for the line).
std::string LineForm(const MessageSet& m, int line, const std::string& message);
// "*<place>  .String N, message": the position error.
std::string PositionError(const MessageSet& m, const std::string& place, int line,
                          const std::string& message);
// "String N, Функция \"NAME\" количество параметров меньше MIN" (or больше MAX).
std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew,
                               int limit);
// "String N, \"NAME\" Duplication of a name of procedure".
std::string DuplicateProcedureError(const MessageSet& m, int line, const std::string& name);
// The run-time refusal of a FOR loop whose step is 0, in the line form of the interface
// language's set (the English set for an unknown code).
std::string ForStepZeroError(const std::string& languageCode, int line);
// "Оператор \"WORD\" не определен": DO followed by neither CASE nor WHILE.
std::string DoWordError(const MessageSet& m, const std::string& word);

} // namespace quillmox
