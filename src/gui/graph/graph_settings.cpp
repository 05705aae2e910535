// The graph settings in their INI group.
#include "gui/graph/graph_settings.h"

#include <QSettings>

namespace quillmox {

// An empty path skips the file and returns the struct's own defaults: "-10" to "10" and no
// expressions. A missing Expressions key reads as an empty list, and From and To fall back to
// those same defaults.
GraphSettings LoadGraphSettings(const QString& path) {
    GraphSettings settings;
    if (path.isEmpty()) return settings;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Graph"));
    settings.from = ini.value(QStringLiteral("From"), settings.from).toString();
    settings.to = ini.value(QStringLiteral("To"), settings.to).toString();
    settings.expressions = ini.value(QStringLiteral("Expressions")).toStringList();
    return settings;
}

// An empty path writes nothing. The sync call flushes the Graph group to disk before the QSettings
// object is destroyed at the end of the call.
void SaveGraphSettings(const QString& path, const GraphSettings& settings) {
    if (path.isEmpty()) return;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Graph"));
    ini.setValue(QStringLiteral("From"), settings.from);
    ini.setValue(QStringLiteral("To"), settings.to);
    ini.setValue(QStringLiteral("Expressions"), settings.expressions);
    ini.endGroup();
    ini.sync();
}

} // namespace quillmox
