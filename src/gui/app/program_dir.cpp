// Finds the program folder: environment override, portable folder or the per-user folder.
#include "gui/app/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillmox {

namespace {

QString WithoutTrailingSeparator(QString path) {
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

QString FindProgramDir() {
    const QByteArray home = qgetenv("QUILLMOX_HOME");
    if (!home.isEmpty()) {
        const QString dir = QDir(QString::fromLocal8Bit(home)).absolutePath();
        QDir().mkpath(dir);
        return WithoutTrailingSeparator(dir);
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        const QDir dir(exeDir);
        if (QFileInfo::exists(dir.filePath(QStringLiteral("Config.si"))) ||
            QFileInfo::exists(dir.filePath(QStringLiteral("Proc.prg"))) || QFileInfo(exeDir).isWritable())
            return WithoutTrailingSeparator(exeDir);
    }
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = config + QStringLiteral("/quillmox");
    QDir().mkpath(dir);
    return WithoutTrailingSeparator(dir);
}

} // namespace quillmox
