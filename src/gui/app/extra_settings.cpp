// The extra settings in their INI group.
#include "gui/app/extra_settings.h"

#include <QSettings>

namespace quillmox {

namespace {
const QString kGroup = QStringLiteral("Window");
const QString kLiveResults = QStringLiteral("LiveResults");
const QString kNoHotKeyReported = QStringLiteral("NoHotKeyReported");
} // namespace

// Reads the "Window" group. Each key falls back to the struct's own default, so a missing key
// keeps it. Stored values are converted with toBool.
ExtraSettings LoadExtraSettings(const QString& path) {
    ExtraSettings settings;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    settings.liveResults = ini.value(kLiveResults, settings.liveResults).toBool();
    settings.noHotKeyReported = ini.value(kNoHotKeyReported, settings.noHotKeyReported).toBool();
    return settings;
}

// Only the two keys of the "Window" group are written. sync() puts them on disk now rather than
// when ini is destroyed.
void SaveExtraSettings(const QString& path, const ExtraSettings& settings) {
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    ini.setValue(kLiveResults, settings.liveResults);
    ini.setValue(kNoHotKeyReported, settings.noHotKeyReported);
    ini.endGroup();
    ini.sync();
}

} // namespace quillmox
