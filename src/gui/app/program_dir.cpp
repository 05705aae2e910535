// Finds the program folder by the rule the command-line calculator shares, and creates it.
#include "gui/app/program_dir.h"

#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace quillmox {
namespace {

// A private folder of this process (never a shared one such as /tmp/quillmox), so nothing the
// window keeps in it outlives it.
QString PrivateFolder() {
    static QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/quillmox-XXXXXX"));
    return privateFolder.path();
}

} // namespace

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString ProgramFolderFiles::file(const QString& name) const {
    return (refused(name) ? PrivateFolder() : folder) + QLatin1Char('/') + name;
}

bool ProgramFolderFiles::refused(const QString& name) const {
    for (const Refused& file : refusedFiles)
        if (file.name == name) return true;
    return false;
}

ProgramFolderFiles FindProgramFolderFiles() {
    ProgramFolderFiles files;
    ProgramFolderContext context = CurrentProgramFolderContext();
    context.executableFolder = QCoreApplication::applicationDirPath().toStdString();
    const std::optional<std::string> folder = FindProgramFolder(context);
    if (!folder) {
        qWarning("quillmox: no usable home folder; settings and procedures are not kept");
        files.noHome = true;
        files.folder = PrivateFolder();
        return files;
    }
    // The folder must be the user's own (made 0700 when missing); otherwise the window starts with
    // defaults and saves nothing there.
    if (!MakePrivateFolder(*folder, files.refusedFolder)) {
        qWarning("quillmox: %s; settings and procedures of this session are not kept",
                 RefusalText(files.refusedFolder, "eng").c_str());
        files.folder = PrivateFolder();
        return files;
    }
    files.folder = QString::fromStdString(*folder);
    // Each file on its own: a refused one is left alone, the others are used.
    for (const char* name : kProgramFolderFiles)
        if (const FileRefusal refusal = UntrustedReason(*folder + "/" + name)) {
            qWarning("quillmox: %s; the window goes on without it", RefusalText(refusal, "eng").c_str());
            files.refusedFiles.push_back({QString::fromLatin1(name), refusal});
        }
    return files;
}

} // namespace quillmox
