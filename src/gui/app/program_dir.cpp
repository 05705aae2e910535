// Finds the program folder by the rule the command-line calculator shares, and creates it.
#include "gui/app/program_dir.h"

#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace quillmox {

QString FindProgramDir() {
    ProgramFolderContext context = CurrentProgramFolderContext();
    context.executableFolder = QCoreApplication::applicationDirPath().toStdString();
    if (const std::optional<std::string> folder = FindProgramFolder(context)) {
        const QString dir = QString::fromStdString(*folder);
        QDir().mkpath(dir);
        return dir;
    }
    // No usable home: a private folder of this process (never a shared one such as /tmp/quillmox),
    // so nothing the window saves outlives it.
    static QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/quillmox-XXXXXX"));
    qWarning("quillmox: no usable home folder; settings and procedures are not kept");
    return privateFolder.path();
}

} // namespace quillmox
