// How values are shown in the results pane: their texts, their kind names and styles, and the
// texts of the two error families.
#pragma once

#include "base/errors.h"
#include "base/value.h"

#include <string>

namespace quillmox {

// Text styles of the results pane and the colouring editor, by their fixed numbers (the
// numbers of the colour settings in Config.si).
enum ResultStyle : int {
    kStyleNormal = 0,
    kStyleString = 7,
    kStyleDate = 8,
    kStyleNumber = 9,
    kStyleOperator = 10,   // editor: statement words
    kStyleFunction = 11,   // editor: function names
    kStyleArithmetic = 12, // editor: operators and brackets
    kStyleLogical = 13,
    kStyleError = 14,
};

// The display text of a value in a base, and its kind name ("Цифровой", "Символьный", "Дата",
// "Логический", "Время" or "" in UTF-8). Decimal numbers have digit groups of three (none when
// the separator is '\0'); reals show at most 15 significant digits rounded half away from zero,
// whole numbers below 2^53 and the 64-bit whole numbers every digit. Logical values are shown
// with the words of the language ("rus": Да/Нет; "eng": True/False, see LogicalWord).
std::string FormatResult(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                         std::string* kindName = nullptr, const std::string& languageCode = "rus");
// The same written into text, whose storage is reused from call to call; returns the
// results-pane style of the value's kind (what StyleForKindName gives for its kind name).
int FormatResultInto(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                     std::string& text, const std::string& languageCode = "rus");
// A number with digit groups of three (none when the separator is '\0'), "." as the decimal
// point and exactly `decimals` digits after it; no zeros are trimmed. Reals show at most 15
// significant digits; a nonzero number that would show as 0 takes the exponent form.
std::string FormatGroupedNumber(const Value& value, int decimals, char thousandsSeparator);
// The results-pane style for a kind name.
int StyleForKindName(const std::string& kindName);
// A compile-error message as the error box shows it: a full stop is added when the message
// ends in a character that sorts after ".".
std::string CompileErrorText(const std::string& message);
// A run-time error as the user sees it, in the language's set (cp1251): "String N, message"
// ("Procedure \"NAME\", String N, message" inside a user procedure, N its line in the file), or
// the message alone when neither the error nor lineWhenUnknown names a line.
std::string RunErrorText(const ERunError& error, const std::string& languageCode, int lineWhenUnknown = 0);

} // namespace quillmox
