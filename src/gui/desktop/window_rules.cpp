// The hiding rule and the placement rule of the desktop windows.
#include "gui/desktop/window_rules.h"

#include <algorithm>

namespace quillmox {

HidingPlan PlanHiding(bool trayAvailable, bool trayOption, bool floatingOption) {
    HidingPlan plan;
    // Example: with the tray option set but no tray and the floating option off, nothing would be
    // shown, so hide stays false and the window is minimised.
    plan.showTrayIcon = trayOption && trayAvailable;
    plan.showFloating = floatingOption;
    plan.hide = plan.showTrayIcon || plan.showFloating;
    return plan;
}

CloseOutcome DecideClose(CloseRequest request, bool trayAvailable, bool trayOption, bool floatingOption) {
    // Exit always ends the program; with both options off, the close box and Escape end it too.
    if (request == CloseRequest::Exit || (!trayOption && !floatingOption)) return CloseOutcome::End;
    // Example: with Tray set, no notification area and FloatWin off, the outcome is Minimise.
    return PlanHiding(trayAvailable, trayOption, floatingOption).hide ? CloseOutcome::Hide
                                                                      : CloseOutcome::Minimise;
}

namespace {

qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    // Disjoint or merely touching rectangles give 0; the product is taken in 64 bits so large
    // areas cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The window moved (and shrunk where it is larger) to lie inside `area`.
QRect KeptInside(QRect window, const QRect& area) {
    // The window is shrunk before the clamps so that each clamp's lower bound never exceeds its
    // upper bound. Example: a 400-wide window at x 1800 on a 1920-wide area moves to 1520.
    window.setWidth(std::min(window.width(), area.width()));
    window.setHeight(std::min(window.height(), area.height()));
    window.moveLeft(std::clamp(window.left(), area.left(), area.right() + 1 - window.width()));
    window.moveTop(std::clamp(window.top(), area.top(), area.bottom() + 1 - window.height()));
    return window;
}

} // namespace

QRect PlaceWindowOnScreens(QRect window, const QList<QRect>& screens, const QRect& floating,
                           int menuStripHeight) {
    if (screens.isEmpty()) return window;
    // Starting with the first screen and best at 0 sends a window that touches no screen to the
    // first one; on a tie the earlier screen wins.
    const QRect* area = &screens.front();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const qint64 overlap = OverlapArea(window, screen);
        if (overlap > best) {
            best = overlap;
            area = &screen;
        }
    }
    window = KeptInside(window, *area);
    if (floating.isEmpty() || menuStripHeight <= 0) return window;
    const auto stripOf = [menuStripHeight](const QRect& w) {
        return QRect(w.left(), w.top(), w.width(), menuStripHeight);
    };
    if (!stripOf(window).intersects(floating)) return window;
    // Right of the floating window where it fits, otherwise below it.
    QRect moved = window;
    // First try: the left edge just past the floating window. KeptInside may pull it back over,
    // hence the check.
    moved.moveLeft(floating.right() + 1);
    moved = KeptInside(moved, *area);
    if (!stripOf(moved).intersects(floating)) return moved;
    moved = window;
    moved.moveTop(floating.bottom() + 1);
    // The height is cut to the room left below: with the area's bottom at 1039 and the floating
    // window's at 199, at most 840.
    moved.setHeight(std::min(moved.height(), area->bottom() - floating.bottom()));
    moved = KeptInside(moved, *area);
    if (!stripOf(moved).intersects(floating)) return moved;
    // When neither place clears the strip, the in-screen position is kept.
    return window;
}

} // namespace quillmox
