// The text the "?" statement writes for a list of values.
#pragma once

#include "base/value.h"

#include <string>

namespace quillmox {

// Each value's text preceded by a blank: numbers in their general form, logicals in the words of
// the language (LogicalWord: "Да"/"Нет" for "rus"), texts as they are, dates with their time (a
// pure time of day alone), Empty as nothing. cp1251.
std::string ValueListText(const Value* values, int count, const std::string& languageCode = "rus");

} // namespace quillmox
