// Puts the graph window into a main window: View › Graph (F6) and an entry in the editor's context
// menu on a line that mentions X. The main window passes what the graph needs and nothing else.
#pragma once

#include "gui/graph/graph_window.h"

#include <QColor>
#include <QRect>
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

// What clicking a curve puts at the caret: the value, with a blank before it when the text before
// the caret ends in a name, a number or a closing bracket, and one after it when a name or a number
// follows, so the value never glues onto its neighbours ("SIN(X)/X 1").
QString ValueToInsert(const QString& before, const QString& after, const QString& value);

// Where a window of `size` opens beside its owner (frame rectangles): right of it where the screen
// area has room, else left of it, else over it, always inside the area.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area);

// Adds the graph action (F6) to viewMenu and the context-menu entry to editor; the window is made
// on first use with the context makeContext gives then (the main window may still be setting
// itself up when this is called). language and numberColour are asked each time it is shown.
QAction* AttachGraphWindow(QWidget* owner, QMenu* viewMenu, QPlainTextEdit* editor,
                           std::function<GraphContext()> makeContext,
                           std::function<InterfaceLanguage()> language, std::function<QColor()> numberColour);

} // namespace quillmox
