// Finds the program folder by the rule the command-line calculator shares, and creates it.
#include "gui/app/program_dir.h"

#include "platform/private_files.h"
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
        // The folder and the files the window reads from it must be the user's own (made 0700
        // when missing); otherwise the window starts with defaults and saves nothing over them.
        std::string refusal;
        if (MakePrivateFolder(*folder, refusal)) {
            for (const char* leaf : {"Config.si", "Quillmox.ini", "Proc.prg", "Quillmox.journal"}) {
                refusal = UntrustedReason(*folder + "/" + leaf);
                if (!refusal.empty()) break;
            }
        }
        if (refusal.empty()) return QString::fromStdString(*folder);
        qWarning("quillmox: %s; settings and procedures of this session are not kept", refusal.c_str());
    } else {
        qWarning("quillmox: no usable home folder; settings and procedures are not kept");
    }
    // A private folder of this process (never a shared one such as /tmp/quillmox), so nothing the
    // window saves outlives it.
    static QTemporaryDir privateFolder(QDir::tempPath() + QStringLiteral("/quillmox-XXXXXX"));
    return privateFolder.path();
}

} // namespace quillmox
