// The editor's quick fix for a line whose comparison would take part in arithmetic: it puts the
// brackets the calculator suggests around the arithmetic (context menu, or Ctrl+. on the line).
#pragma once

#include <QString>
#include <QTextCursor>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace quillmox {

// The line with brackets around the arithmetic next to its comparisons (its indentation kept),
// or an empty text when the line needs none.
QString BracketedLine(const QString& line);

// Puts the brackets into the line of `at` as one undoable edit; false when it needs none.
bool ApplyBracketFix(QPlainTextEdit& editor, const QTextCursor& at);

// Gives the editor the fix's action (Ctrl+. on the caret's line), captioned `text`.
QAction* InstallBracketFix(QPlainTextEdit& editor, const QString& text);

// Adds the fix to a context menu when the line at `at` needs it.
void AddBracketFixEntry(QMenu& menu, QPlainTextEdit& editor, QAction& fix, const QTextCursor& at);

} // namespace quillmox
