// The two interface languages and the names that follow from the choice of one.
#pragma once

#include <string_view>

namespace quillmox {

// The interface language; Russian is the default.
enum class InterfaceLanguage { Russian, English };

// "rus" or "eng", the code the date words and the secondary windows choose their texts by.
constexpr std::string_view LanguageCodeOf(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? "eng" : "rus";
}

// The language of a code: "eng" gives English, any other code Russian.
constexpr InterfaceLanguage LanguageFromCode(std::string_view code) {
    return code == "eng" ? InterfaceLanguage::English : InterfaceLanguage::Russian;
}

// Base name of the help file of a language inside the program folder: "CalcRus" or "CalcEng".
constexpr std::string_view HelpFileName(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? "CalcEng" : "CalcRus";
}

// The word Config.si stores for a language: "Russian" or "English".
constexpr std::string_view LanguageWord(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? "English" : "Russian";
}

} // namespace quillmox
