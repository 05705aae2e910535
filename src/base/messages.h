// Every message text of the core in one table, in its two language sets, and the ways messages
// are composed. Compile errors are refusals of a text (RaiseCompileError); run-time errors carry
// a class name, a message row and its values (RaiseRunError, see errors.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmox {

// The message rows: member name, English, Russian (UTF-8 here; cp1251 in the set). "%1", "%2",
// "%3" stand for the values a message is given (FormatMessage); a row is always a whole message.
#define QMX_MESSAGES(X)                                                                                      \
    X(MsgLine, "String", "Строка")                                                                           \
    X(MsgLineForm, "String %1, %2", "Строка %1, %2")                                                         \
    X(MsgProcedureLineForm, "Procedure \"%1\", String %2, %3", "Процедура \"%1\", Строка %2, %3")            \
    X(MsgSetOperator, "Operator \"%1\" for operator 'Set' is not defined",                                   \
      "Оператор \"%1\" для оператора 'Set' не определен")                                                    \
    X(MsgFunctionUndefined, "Function \"%1\" is not defined", "Функция \"%1\" не определена")                \
    X(MsgUnknownVariable, "Unknown variable", "Неизвестная переменная")                                      \
    X(MsgUnknownVariableNamed, "Unknown variable \"%1\"", "Неизвестная переменная \"%1\"")                   \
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
    X(MsgProcedureDuplicate, "String %1, \"%2\" Duplication of a name of procedure",                         \
      "Строка %1, \"%2\" Повторение имени процедуры")                                                        \
    X(MsgArgumentsFewer, "String %1, Function \"%2\": fewer parameters than %3",                             \
      "Строка %1, Функция \"%2\" количество параметров меньше %3")                                           \
    X(MsgArgumentsMore, "String %1, Function \"%2\": more parameters than %3",                               \
      "Строка %1, Функция \"%2\" количество параметров больше %3")                                           \
    X(MsgDoWord, "Operator \"%1\" is not defined", "Оператор \"%1\" не определен")                           \
    X(MsgPositionError, "*%1  .%2", "*%1  .%2")                                                              \
    X(MsgProcedureFileHeadline, "Error in a procedural file Proc.prg",                                       \
      "Ошибка в процедурном файле Proc.prg")                                                                 \
    X(MsgProcedureAt, "Procedure \"%1\", String %2", "Процедура \"%1\", Строка %2")                          \
    X(MsgLineAlone, "String %1", "Строка %1")                                                                \
    X(MsgLoadFailure, "%1 !!!", "%1 !!!")                                                                    \
    X(MsgSecondHeader, "Procedure \"%1\" holds a second PROCEDURE or FUNCTION statement",                    \
      "Процедура \"%1\" содержит второй оператор PROCEDURE или FUNCTION")                                    \
    X(MsgNotLoaded, "Procedure \"%1\" is not loaded", "Процедура \"%1\" не загружена")                       \
    X(MsgNestedDeeper, "Procedure calls nested deeper than %1", "Вложенность вызовов процедур больше %1")    \
    X(MsgForStepZero, "Step 0 in For operator", "Шаг 0 в операторе For")                                     \
    X(MsgZeroDivide, "Division by zero", "Деление на ноль")                                                  \
    X(MsgInvalidOp, "Invalid floating point operation", "Недопустимая операция с плавающей точкой")          \
    X(MsgOverflow, "Floating point overflow", "Переполнение при операции с плавающей точкой")                \
    X(MsgRangeError, "Range check error", "Значение вне допустимого диапазона")                              \
    X(MsgInvalidInteger, "'%1' is not a valid integer value", "'%1' не является целым числом")               \
    X(MsgInvalidDate, "'%1' is not a valid date", "'%1' не является датой")                                  \
    X(MsgStopped, "Evaluation stopped", "Вычисление остановлено")                                            \
    X(MsgOutOfMemory, "Out of memory", "Недостаточно памяти")                                                \
    X(MsgCannotConvert, "Could not convert variant of type (%1) into type (%2)",                             \
      "Невозможно преобразовать значение типа (%1) в тип (%2)")                                              \
    X(MsgNotAvailable, "Function %1 is not available in this build", "Функция %1 недоступна в этой сборке")  \
    X(MsgRunError, "Run-time error: %1", "Ошибка выполнения: %1")  \
    /* Expressions: operators, brackets, signs and the words of a statement. */                             \
    X(MsgOperatorMissing, "An operator is missing between %1 and %2", "Пропущен оператор между %1 и %2")     \
    X(MsgBracketsArithmetic, "Put brackets around the arithmetic: %1", "Заключите арифметику в скобки: %1")  \
    X(MsgBracketsLogical, "A comparison's result is used in arithmetic: put brackets around what belongs together", \
      "Результат сравнения используется в арифметике: заключите в скобки то, что связано")                  \
    X(MsgBracketsSign, "Put brackets around the sign and what it applies to: -(a AND b) or (-a) AND b",     \
      "Заключите в скобки знак и то, к чему он относится: -(a AND b) или (-a) AND b")                       \
    X(MsgWordFirst, "%1 must be the first word of its line", "%1 должен быть первым словом строки")          \
    X(MsgWordAlone, "Nothing may follow %1 on its line", "После %1 в строке ничего не должно быть")           \
    X(MsgLoopCrossed, "%1 does not close the innermost loop", "%1 не закрывает внутренний цикл")             \
    X(MsgNumberRange, "The number is beyond the range of numbers: %1", "Число вне допустимого диапазона: %1") \
    X(MsgCharacter, "The character %1 at position %2 is not in code page 1251 and cannot be used",          \
      "Символ %1 в позиции %2 отсутствует в кодовой странице 1251 и недопустим")  \
    X(MsgHiddenFunction, "Procedure \"%1\" of Proc.prg hides the built-in function %2",                       \
      "Процедура \"%1\" из Proc.prg скрывает встроенную функцию %2")                                  \
    /* The program folder is the user's own: why a file of it is not used, and failures to write it. */  \
    X(MsgFileOtherOwner, "%1 belongs to another user (uid %2); use a folder of your own (chown, or QUILLMOX_HOME)", \
      "%1 принадлежит другому пользователю (uid %2); используйте свою папку (chown или QUILLMOX_HOME)")     \
    X(MsgFileOthersWrite, "%1 is writable by group or others; fix it with: chmod go-w %1",                  \
      "%1 открыт для записи группе или другим; исправьте так: chmod go-w %1")                               \
    X(MsgCannotMake, "Cannot make %1: %2", "Не удалось создать %1: %2")                                        \
    X(MsgCannotWrite, "Cannot write %1: %2", "Не удалось записать %1: %2")

// One language set of the message table; texts are cp1251.
struct MessageSet {
#define QMX_MESSAGE_MEMBER(name, english, russian) std::string name;
    QMX_MESSAGES(QMX_MESSAGE_MEMBER)
#undef QMX_MESSAGE_MEMBER
};

// A row of the table by its name, for errors that carry their message until it is shown.
enum class MessageId {
#define QMX_MESSAGE_ID(name, english, russian) name,
    QMX_MESSAGES(QMX_MESSAGE_ID)
#undef QMX_MESSAGE_ID
};

// The row id of a set.
const std::string& MessageText(const MessageSet& m, MessageId id);

// The set for "rus" or "eng"; nullptr for any other code.
const MessageSet* MessagesFor(const std::string& code);
// The set of a language code: Russian for "rus", English for anything else.
const MessageSet& MessagesOf(const std::string& code);
// The English set (for texts that do not follow a language, such as the raw message of an error).
const MessageSet& CompilerMessages();

// The pattern with "%1".."%9" replaced by the values in order (a "%" followed by anything else
// stays as it is).
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> values);

// "String N, message" (with the set's own word for the line).
std::string LineForm(const MessageSet& m, int line, const std::string& message);
// "*<place>  .String N, message": the position error.
std::string PositionError(const MessageSet& m, const std::string& place, int line,
                          const std::string& message);
// "String N, Function \"NAME\": fewer parameters than MIN" (or more than MAX).
std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew,
                               int limit);
// "String N, \"NAME\" Duplication of a name of procedure".
std::string DuplicateProcedureError(const MessageSet& m, int line, const std::string& name);
// "Operator \"WORD\" is not defined": DO followed by neither CASE nor WHILE.
std::string DoWordError(const MessageSet& m, const std::string& word);
// "String N, An operator is missing between A and B".
std::string OperatorMissingError(const MessageSet& m, int line, const std::string& before, const std::string& after);
// "String N, The character X (U+XXXX) at position P is not in code page 1251 and cannot be used",
// in UTF-8 (the character itself has no cp1251 form); position is 1-based, in characters.
std::string CharacterOutsideCodePageError(const MessageSet& m, int line, std::string_view characterUtf8,
                                          char32_t codePoint, int position);

// The words a logical value is shown with (cp1251): "Да"/"Нет" for "rus", "True"/"False" otherwise.
const std::string& LogicalWord(bool value, const std::string& languageCode);

} // namespace quillmox
