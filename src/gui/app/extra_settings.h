// The settings Config.si has no key for, kept in Quillmox.ini beside it so Config.si stays as the
// classic program writes it: what the window offers beyond the classic calculator.
#pragma once

#include <QString>

namespace quillmox {

struct ExtraSettings {
    bool liveResults = true;       // results shown while typing
    bool noHotKeyReported = false; // the user was told this desktop gives no global hot key
};

// The settings file is Quillmox.ini beside Config.si (MainWindow::ExtensionSettingsFile).
// Reads the settings; missing keys keep their defaults.
ExtraSettings LoadExtraSettings(const QString& path);
// Writes the settings, leaving the file's other groups alone.
void SaveExtraSettings(const QString& path, const ExtraSettings& settings);

} // namespace quillmox
