// The topmost level of a window. Changing the flags of a shown QWidget would recreate its native
// window (hidden, shown again, perhaps placed anew by the window manager); the native window's
// own flags are changed instead, which on X11 only updates _NET_WM_STATE_ABOVE.
#include "gui/desktop/on_top.h"

#include <QWidget>
#include <QWindow>

namespace quillmox {

bool IsOnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ApplyOnTop(QWidget* window, bool onTop) {
    if (!window || IsOnTop(window) == onTop) return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* handle = window->windowHandle();
    if (handle && window->isVisible()) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    const QRect geometry = window->geometry();
    const bool placed = window->testAttribute(Qt::WA_Moved) || window->testAttribute(Qt::WA_Resized);
    window->setWindowFlags(flags);
    if (placed) window->setGeometry(geometry);
}

} // namespace quillmox
