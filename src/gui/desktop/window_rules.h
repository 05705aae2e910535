// Two small rules of the program's place on the desktop, kept apart from the windows so they can
// be tested as tables: where the main window goes when it is sent away, and where a window goes
// when it would lie where it cannot be seen or used.
#pragma once

#include <QList>
#include <QRect>

namespace quillmox {

// What sending the main window away (close with Tray or FloatWin set, minimise, Escape) does.
struct HidingPlan {
    bool hide = false;         // hidden; otherwise it is minimised, never hidden
    bool showTrayIcon = false; // the tray icon is shown while the window is away
    bool showFloating = false; // the floating window is shown while the window is away
};

// A hidden window must leave something visible to bring it back: the tray icon (only where the
// desktop has a notification area) or the floating window. With neither the window is minimised.
HidingPlan PlanHiding(bool trayAvailable, bool trayOption, bool floatingOption);

// What asks the main window to go: File › Exit or the tray's Exit, the close box, or Escape.
enum class CloseRequest { Exit, CloseBox, Escape };
enum class CloseOutcome { End, Hide, Minimise };

// Exit always ends the program (after the unsaved-changes question). The close box and Escape end
// it when neither Tray nor FloatWin is set; otherwise they hide the window where the tray icon or
// the floating window can bring it back, and minimise it where nothing could.
CloseOutcome DecideClose(CloseRequest request, bool trayAvailable, bool trayOption, bool floatingOption);

// Escape hides the window only when no popup, list or tip was open within this many milliseconds:
// the key that closed a completion list must not send the window away as well.
inline constexpr int kEscapeAfterPopupMilliseconds = 500;

// The rectangle (frame included) of a window moved, and if need be shrunk, so that it lies fully
// inside one of the available screen areas: the one it overlaps most, else the first (primary).
// When `floating` (the floating window; empty: none) covers the window's top strip of
// `menuStripHeight` pixels (title bar and menu), the window moves right of it, or else below it
// (shorter where it must be).
// With no screens the window stays as it is.
QRect PlaceWindowOnScreens(QRect window, const QList<QRect>& screens, const QRect& floating = {},
                           int menuStripHeight = 0);

} // namespace quillmox
