// Sizes of the main window's layout that its creation and its settings both rely on.
#pragma once

#include <QRect>

class QMessageBox;

namespace quillmox {

// The bounds of the window at the first start (no Config.si) on the work area `area`: 900 by 640
// or 85 % of the area, whichever is smaller, in its middle.
QRect FirstStartBounds(const QRect& area);

// Makes a message box at least as wide as its caption needs, so the caption is never cut off.
void WidenForTitle(QMessageBox& box);
inline constexpr int kTitleButtonsWidth = 140; // the frame's icon and buttons beside the caption

inline constexpr int kStatusBarHeight = 22;            // the status panel below the keypad
inline constexpr int kDesignedNumberHeight = 148;      // the keypad area when no height is stored
inline constexpr int kMinimumPaneHeight = 100;         // editor, results view and keypad area
inline constexpr int kHintMilliseconds = 200000;       // how long a hint stays
inline constexpr int kJournalPauseMilliseconds = 1000; // pause in typing before the journal is written

inline constexpr int kFirstStartWidth = 900; // the window's size at the first start, at most
inline constexpr int kFirstStartHeight = 640;

} // namespace quillmox
