// How values are shown in the results pane: their texts, their kind names and styles, and the
// texts of the two error families.
#pragma once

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
// whole numbers below 2^53 and the 64-bit whole numbers every digit.
std::string FormatResult(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                         std::string* kindName = nullptr);
// The same written into text, whose storage is reused from call to call; returns the
// results-pane style of the value's kind (what StyleForKindName gives for its kind name).
int FormatResultInto(const Value& value, int resultBase, int decimals, char thousandsSeparator,
                     std::string& text);
// A number with digit groups of three (none when the separator is '\0'), "." as the decimal
// point and exactly `decimals` digits after it; no zeros are trimmed. Reals show at most 15
// significant digits; a nonzero number that would show as 0 takes the exponent form.
std::string FormatGroupedNumber(const Value& value, int decimals, char thousandsSeparator);
// The results-pane style for a kind name.
int StyleForKindName(const std::string& kindName);
// A compile-error message as the error box shows it: a full stop is added when the message
// ends in a character that sorts after ".".
std::string CompileErrorText(const std::string& message);
// "Ошибка этапа выполнения " + class name + ": " + message, in cp1251.
std::string RunErrorText(const std::string& className, const std::string& message);

} // namespace quillmox
