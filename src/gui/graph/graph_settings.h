// The graph window's settings, kept in the extension settings file beside Config.si (never in
// Config.si itself): the range and the expressions of the last graph.
#pragma once

#include <QString>
#include <QStringList>

namespace quillmox {

struct GraphSettings {
    QString from = QStringLiteral("-10");
    QString to = QStringLiteral("10");
    QStringList expressions;
};

// Reads the settings from an INI file; missing keys keep their defaults.
GraphSettings LoadGraphSettings(const QString& path);
// Writes the settings into the INI file, leaving its other groups alone.
void SaveGraphSettings(const QString& path, const GraphSettings& settings);

} // namespace quillmox
