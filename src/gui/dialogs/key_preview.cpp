// The key preview of the secondary windows.
#include "gui/dialogs/key_preview.h"

#include <QApplication>
#include <QKeyEvent>

namespace quillmox {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    // The filter sits on the whole application, so it sees each key press before the widget it is
    // sent to, whichever control has the focus.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    // The guard lets the preview be destroyed after the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses reach the handler. window_ is a QPointer, so once the window is destroyed
    // every event passes through.
    if (event->type() != QEvent::KeyPress || !window_ || !handler_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    // A modal box over the window gets its keys undisturbed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_.data()) return false;
    // Only the first delivery of a key (to the focused control) counts, not its propagation.
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget, only keys sent to the window itself count. A key the focused line
    // edit ignores and passes to its parent fails this test, so the handler sees each key once.
    if (focus ? widget != focus : widget != window_.data()) return false;
    // True stops the event, so the control never gets it.
    return handler_(static_cast<QKeyEvent*>(event));
}

void FocusNextControl(QWidget* window) {
    QWidget* from = QApplication::focusWidget();
    // When the focus is nowhere or in another window, the search starts from the window itself.
    if (!from || from->window() != window) from = window;
    // Walks the focus chain once round and stops on coming back to the start. The first visible,
    // enabled widget of this window that takes Tab focus gets it; when there is none, the focus
    // stays where it was.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (next->window() == window && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EscapeClosesEnterMovesFocus(QWidget* window, QKeyEvent* event) {
    // The keypad flag is ignored, so keypad Enter counts as plain. Any Ctrl, Alt, Shift or Meta
    // leaves the key to the control.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain) return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        window->close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is used up here, so no default button or multi-line control gets it.
        FocusNextControl(window);
        return true;
    default:
        return false;
    }
}

} // namespace quillmox
