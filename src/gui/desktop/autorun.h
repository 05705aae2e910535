// Starting with the system: an XDG autostart entry on Linux, the Run value of the registry on
// Windows. The entry starts the program with "/tray", so it comes up hidden.
#pragma once

#include <QString>

namespace quillmox {

// The name of the autostart entry (the registry value on Windows, the .desktop file's base name
// on Linux).
inline constexpr const char* kAutorunName = "Quillmox";

// The autostart file: $XDG_CONFIG_HOME/autostart/quillmox.desktop (~/.config when unset).
QString AutorunEntryPath();

// The Exec line of the entry for a program path: the path quoted as desktop entries want it,
// then "/tray".
QString AutorunExecLine(const QString& programPath);

// The whole desktop entry for a program path.
QByteArray AutorunEntryText(const QString& programPath);

// Writes (on) or removes (off) the entry for `programPath`. Returns false when that could not be
// done; callers do not report it (a folder without rights simply means no autostart).
bool WriteAutorunEntry(bool on, const QString& programPath);

} // namespace quillmox
