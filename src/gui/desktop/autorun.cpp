// The autostart entry. On Linux a desktop file in the XDG autostart folder, written whole into a
// temporary file and renamed, so a crash never leaves half an entry; on Windows the registry value.
#include "gui/desktop/autorun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace quillmox {

QString AutorunEntryPath() {
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/quillmox.desktop");
}

QString AutorunExecLine(const QString& programPath) {
    // Inside double quotes a desktop entry treats ", `, $ and \ specially: each is escaped with a
    // backslash, so no character of the path can change the command. A % would be a field code.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += c;
    }
    return QStringLiteral("\"%1\" /tray").arg(quoted);
}

QByteArray AutorunEntryText(const QString& programPath) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quillmox\n"
                                  "Comment=Calculator Quillmox\n"
                                  "Exec=%1\n"
                                  "Icon=quillmox\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(AutorunExecLine(programPath));
    return text.toUtf8();
}

#ifdef Q_OS_WIN

bool WriteAutorunEntry(bool on, const QString& programPath) {
    QSettings run(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    if (!run.isWritable()) return false;
    const QString name = QString::fromLatin1(kAutorunName);
    if (on)
        run.setValue(name, QStringLiteral("\"%1\" /tray").arg(QDir::toNativeSeparators(programPath)));
    else
        run.remove(name);
    run.sync();
    return run.status() == QSettings::NoError;
}

#else

bool WriteAutorunEntry(bool on, const QString& programPath) {
    const QString path = AutorunEntryPath();
    if (!on) return !QFileInfo::exists(path) || QFile::remove(path);
    // A line break in the path would let it add keys of its own to the entry.
    if (programPath.contains(QLatin1Char('\n')) || programPath.contains(QLatin1Char('\r'))) return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(AutorunEntryText(programPath));
    return file.commit();
}

#endif

} // namespace quillmox
