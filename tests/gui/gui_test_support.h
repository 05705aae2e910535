// Helpers shared by the window tests: styles written as one character per text character.
#pragma once

#include "gui/editor/code_editor.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quillmox::test {

// One character per style: 0 plain, 7 string, 8 date, 9 number, O operator keyword, F function,
// A arithmetic sign, and the digit or letter of any other style.
inline QChar StyleCode(int style) {
    switch (style) {
    case 10:
        return QLatin1Char('O');
    case 11:
        return QLatin1Char('F');
    case 12:
        return QLatin1Char('A');
    case 13:
        return QLatin1Char('L');
    case 14:
        return QLatin1Char('E');
    default:
        return QChar(QLatin1Char('0').unicode() + style);
    }
}

inline QString StyleCodes(const std::vector<std::uint8_t>& styles, qsizetype length) {
    QString codes;
    for (qsizetype i = 0; i < length && i < static_cast<qsizetype>(styles.size()); ++i)
        codes += StyleCode(styles[static_cast<std::size_t>(i)]);
    return codes;
}

inline QString EditorStyleCodes(const CodeEditor& edit) {
    QString codes;
    const int length = edit.document()->characterCount() - 1;
    for (int i = 0; i < length; ++i)
        codes += StyleCode(edit.styleAt(i));
    return codes;
}

} // namespace quillmox::test
