// Puts the graph window into a main window: View › Graph (F6) and an entry in the editor's context
// menu on a line that mentions X. The main window passes what the graph needs and nothing else.
#pragma once

#include "gui/graph/graph_window.h"

#include <QColor>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextCursor;
class QWidget;

namespace quillmox {

// True when a calculator line mentions the variable X: the word X outside quoted text.
bool MentionsX(const QString& line);

// The expressions the editor offers at a cursor: the selected lines that mention X, or the
// cursor's line when it does.
QStringList ExpressionsAt(const QTextCursor& cursor);

// Adds the graph action (F6) to viewMenu and the context-menu entry to editor; the window is made
// on first use with the context makeContext gives then (the main window may still be setting
// itself up when this is called). language and numberColour are asked each time it is shown.
QAction* AttachGraphWindow(QWidget* owner, QMenu* viewMenu, QPlainTextEdit* editor,
                           std::function<GraphContext()> makeContext,
                           std::function<InterfaceLanguage()> language, std::function<QColor()> numberColour);

} // namespace quillmox
