// The bracket quick fix of the editor.
#include "gui/editor/bracket_fix.h"

#include "quillmox/core.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace quillmox {

QString BracketedLine(const QString& line) {
    std::string text;
    UnmappableCharacter bad;
    // A line with any character outside CP1251 gets no fix: the empty result means none is
    // offered.
    if (!Utf8ToCp1251Exact(line.toStdString(), text, bad)) return QString();
    const std::string suggested = SuggestComparisonBrackets(text);
    const QString trimmed = line.trimmed();
    const QString fixed = QString::fromStdString(Cp1251ToUtf8(suggested));
    // Empty when the calculator suggests nothing or its suggestion equals the trimmed line, so a
    // line needing no brackets gives empty text.
    if (fixed.isEmpty() || fixed == trimmed) return QString();
    // The indentation ends at the first non-space character. For example, "  a<b+1" gives trimmed
    // "a<b+1", and indexOf("a") is 2, so two spaces are kept.
    const qsizetype indent = line.indexOf(trimmed.isEmpty() ? QString() : trimmed.left(1));
    return line.left(std::max<qsizetype>(indent, 0)) + fixed;
}

bool ApplyBracketFix(QPlainTextEdit& editor, const QTextCursor& at) {
    const QTextBlock block = at.block();
    const QString fixed = BracketedLine(block.text());
    if (fixed.isEmpty()) return false;
    QTextCursor cursor(block);
    // Selecting the whole block lets one insertText replace the line as a single undoable edit.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(fixed);
    editor.setTextCursor(cursor);
    return true;
}

QAction* InstallBracketFix(QPlainTextEdit& editor, const QString& text) {
    auto* action = new QAction(text, &editor);
    action->setObjectName(QStringLiteral("BracketFix"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    // The shortcut fires only while the editor itself has focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    editor.addAction(action);
    // The shortcut works on the caret's line; the menu entry on the line clicked.
    QObject::connect(action, &QAction::triggered, &editor, [&editor, action] {
        const QVariant clicked = action->data();
        // A valid data value is taken as a document position and cleared before use, so a later
        // shortcut press falls back to the caret.
        if (clicked.isValid()) {
            QTextCursor at(editor.document());
            at.setPosition(clicked.toInt());
            action->setData(QVariant());
            ApplyBracketFix(editor, at);
        } else {
            ApplyBracketFix(editor, editor.textCursor());
        }
    });
    return action;
}

void AddBracketFixEntry(QMenu& menu, QPlainTextEdit& editor, QAction& fix, const QTextCursor& at) {
    if (BracketedLine(at.block().text()).isEmpty()) return;
    menu.addSeparator();
    // `at` is captured by value, so the entry fixes the clicked line even if the caret moves
    // before it is chosen.
    QAction* entry = menu.addAction(fix.text(), &editor, [&editor, at] { ApplyBracketFix(editor, at); });
    entry->setShortcut(fix.shortcut());
}

} // namespace quillmox
