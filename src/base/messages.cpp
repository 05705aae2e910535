// The message table of the core and its composed forms.
#include "base/messages.h"

#include "base/codepage.h"

#include <cstdio>

namespace quillmox {
namespace {

MessageSet MakeEnglish() {
    auto c = [](const char* utf8) { return Utf8ToCp1251(utf8); };
    MessageSet m;
#define QMX_MESSAGE_ENGLISH(name, english, russian) m.name = c(english);
    QMX_MESSAGES(QMX_MESSAGE_ENGLISH)
#undef QMX_MESSAGE_ENGLISH
    return m;
}

MessageSet MakeRussian() {
    auto c = [](const char* utf8) { return Utf8ToCp1251(utf8); };
    MessageSet m;
#define QMX_MESSAGE_RUSSIAN(name, english, russian) m.name = c(russian);
    QMX_MESSAGES(QMX_MESSAGE_RUSSIAN)
#undef QMX_MESSAGE_RUSSIAN
    return m;
}

} // namespace

const MessageSet* MessagesFor(const std::string& code) {
    // Each table is built when first asked for: most runs need only one of them.
    if (code == "eng") {
        static const MessageSet english = MakeEnglish();
        return &english;
    }
    if (code == "rus") {
        static const MessageSet russian = MakeRussian();
        return &russian;
    }
    return nullptr;
}

const MessageSet& CompilerMessages() {
    return *MessagesFor("eng");
}

std::string LineForm(const MessageSet& m, int line, const std::string& message) {
    return m.MsgLine + " " + std::to_string(line) + ", " + message;
}

std::string PositionError(const MessageSet& m, const std::string& place, int line,
                          const std::string& message) {
    return "*" + place + "  ." + LineForm(m, line, message);
}

std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew,
                               int limit) {
    return m.MsgLine + " " + std::to_string(line) + m.MsgArgumentFunction + name +
           (tooFew ? m.MsgArgumentsFewer : m.MsgArgumentsMore) + std::to_string(limit);
}

std::string DuplicateProcedureError(const MessageSet& m, int line, const std::string& name) {
    return m.MsgLine + " " + std::to_string(line) + ", \"" + name + "\" " + m.MsgProcedureDuplicate;
}

std::string ForStepZeroError(const std::string& languageCode, int line) {
    const MessageSet* m = MessagesFor(languageCode);
    if (m == nullptr) m = &CompilerMessages();
    return LineForm(*m, line, m->MsgForStepZero);
}

std::string DoWordError(const MessageSet& m, const std::string& word) {
    return m.MsgDoWord1 + word + m.MsgDoWord2;
}

std::string OperatorMissingError(const MessageSet& m, int line, const std::string& before,
                                 const std::string& after) {
    return LineForm(m, line, m.MsgOperatorMissing1 + before + m.MsgOperatorMissing2 + after);
}

std::string CharacterOutsideCodePageError(const MessageSet& m, int line, std::string_view characterUtf8,
                                          char32_t codePoint, int position) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    const std::string text = LineForm(m, line, m.MsgCharacter1) + "\x01 (" + code + ")" + m.MsgCharacter2 +
                             std::to_string(position) + m.MsgCharacter3;
    std::string utf8 = Cp1251ToUtf8(text);
    utf8.replace(utf8.find('\x01'), 1, characterUtf8);
    return utf8;
}

} // namespace quillmox
