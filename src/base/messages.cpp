// The message table of the core and its composed forms.
#include "base/messages.h"

#include "base/codepage.h"

#include <cstdio>

namespace quillmox {
namespace {

// Builds the English set. The row macro expands once per row into an assignment of that row's
// English column, converted from UTF-8 to cp1251, so every member of the set gets a text.
MessageSet MakeEnglish() {
    auto c = [](const char* utf8) { return Utf8ToCp1251(utf8); };
    MessageSet m;
#define QMX_MESSAGE_ENGLISH(name, english, russian) m.name = c(english);
    QMX_MESSAGES(QMX_MESSAGE_ENGLISH)
#undef QMX_MESSAGE_ENGLISH
    return m;
}

// Same as the English builder, but each row takes its third, Russian column.
MessageSet MakeRussian() {
    auto c = [](const char* utf8) { return Utf8ToCp1251(utf8); };
    MessageSet m;
#define QMX_MESSAGE_RUSSIAN(name, english, russian) m.name = c(russian);
    QMX_MESSAGES(QMX_MESSAGE_RUSSIAN)
#undef QMX_MESSAGE_RUSSIAN
    return m;
}

} // namespace

// The switch is generated from the same row macro as the enum and the set, so each id has exactly
// one case returning its member. The return after the switch is reached only for an id value
// outside the enum, such as one cast from an integer, and gives the generic expression message.
const std::string& MessageText(const MessageSet& m, MessageId id) {
    switch (id) {
#define QMX_MESSAGE_CASE(name, english, russian)                                                             \
    case MessageId::name:                                                                                    \
        return m.name;
        QMX_MESSAGES(QMX_MESSAGE_CASE)
#undef QMX_MESSAGE_CASE
    }
    return m.MsgExpression;
}

// Each function-local static is built once, on the first call for its code, and lives until the
// program ends, so the returned pointer never dangles.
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

const MessageSet& MessagesOf(const std::string& code) {
    // Every code other than "rus" becomes "eng" before the lookup, so MessagesFor always finds a
    // set here and the dereference never meets nullptr.
    return *MessagesFor(code == "rus" ? "rus" : "eng");
}

const MessageSet& CompilerMessages() {
    return *MessagesFor("eng");
}

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A digit past the values given drops the "%" and its digit from the text: "%3" with
            // two values leaves nothing.
            if (n < values.size()) text += values.begin()[n];
            // Skips the digit just consumed. "%0", "%a" or a "%" at the very end fail the test
            // above and are copied unchanged.
            ++i;
            continue;
        }
        text += c;
    }
    return text;
}

std::string LineForm(const MessageSet& m, int line, const std::string& message) {
    return FormatMessage(m.MsgLineForm, {std::to_string(line), message});
}

std::string PositionError(const MessageSet& m, const std::string& place, int line,
                          const std::string& message) {
    // The line form is nested inside the position pattern, so place "P" gives "*P  .String 12, x".
    return FormatMessage(m.MsgPositionError, {place, LineForm(m, line, message)});
}

std::string ArgumentCountError(const MessageSet& m, int line, const std::string& name, bool tooFew,
                               int limit) {
    // tooFew picks the row, so limit is the minimum when true and the maximum when false.
    return FormatMessage(tooFew ? m.MsgArgumentsFewer : m.MsgArgumentsMore,
                         {std::to_string(line), name, std::to_string(limit)});
}

std::string DuplicateProcedureError(const MessageSet& m, int line, const std::string& name) {
    return FormatMessage(m.MsgProcedureDuplicate, {std::to_string(line), name});
}

std::string DoWordError(const MessageSet& m, const std::string& word) {
    return FormatMessage(m.MsgDoWord, {word});
}

const std::string& LogicalWord(bool value, const std::string& languageCode) {
    // Built once. The Russian words are converted to cp1251 like the rest of the table, and every
    // code other than "rus" gets the English words.
    static const std::string yes = Utf8ToCp1251("Да"), no = Utf8ToCp1251("Нет");
    static const std::string trueWord = "True", falseWord = "False";
    if (languageCode == "rus") return value ? yes : no;
    return value ? trueWord : falseWord;
}

std::string OperatorMissingError(const MessageSet& m, int line, const std::string& before,
                                 const std::string& after) {
    return LineForm(m, line, FormatMessage(m.MsgOperatorMissing, {before, after}));
}

std::string CharacterOutsideCodePageError(const MessageSet& m, int line, std::string_view characterUtf8,
                                          char32_t codePoint, int position) {
    char code[16];
    // "%04X" pads to at least four hex digits and prints more when needed: 0x1F600 gives
    // "U+1F600". Sixteen bytes hold the longest result, "U+FFFFFFFF" with its terminator.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    const std::string text =
        LineForm(m, line, FormatMessage(m.MsgCharacter, {std::string("\x01 (") + code + ")", std::to_string(position)}));
    std::string utf8 = Cp1251ToUtf8(text);
    // The first 0x01 in the UTF-8 text is replaced by the character's own UTF-8 bytes.
    utf8.replace(utf8.find('\x01'), 1, characterUtf8);
    return utf8;
}

} // namespace quillmox
