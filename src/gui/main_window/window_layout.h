// Sizes of the main window's layout that its creation and its settings both rely on.
#pragma once

namespace quillmox {

inline constexpr int kStatusBarHeight = 22;            // the status panel below the keypad
inline constexpr int kDesignedNumberHeight = 148;      // the keypad area when no height is stored
inline constexpr int kMinimumPaneHeight = 100;         // editor, results view and keypad area
inline constexpr int kHintMilliseconds = 200000;       // how long a hint stays
inline constexpr int kJournalPauseMilliseconds = 1000; // pause in typing before the journal is written

} // namespace quillmox
