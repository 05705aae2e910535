// Where the program keeps Config.si, Quillmox.ini, Proc.prg and the journal, and which of them it
// may use.
#pragma once

#include "platform/private_files.h"

#include <QString>

#include <string>
#include <vector>

namespace quillmox {

// A path as the file system names it (UTF-8 on Linux, the ANSI code page on Windows), for the
// core, which opens files by their narrow names: a folder whose name has letters beyond ASCII is
// still found.
std::string NativePath(const QString& path);

// The file names the window keeps in the program folder.
inline constexpr const char* kProgramFolderFiles[] = {"Config.si", "Quillmox.ini", "Proc.prg", "Quillmox.journal"};

struct ProgramFolderFiles {
    // The program folder, without a trailing separator, created if needed: QUILLMOX_HOME when set;
    // otherwise the folder of the executable when a portable install is marked there (a "portable"
    // file or a Config.si beside it); otherwise the per-user configuration folder
    // ($XDG_CONFIG_HOME/quillmox, usually ~/.config/quillmox). With no usable home, or when the
    // folder is not the user's own, a private folder of this process that is removed when it ends.
    QString folder;
    // A file of the folder that is not the user's own: it is neither read nor written, and what
    // the window would keep in it goes to a private folder of this process instead.
    struct Refused {
        QString name; // "Proc.prg"
        FileRefusal refusal;
    };
    std::vector<Refused> refusedFiles;
    // Why the whole folder is not used (the window works in a private folder); none otherwise.
    FileRefusal refusedFolder;
    bool noHome = false; // no usable home folder: the window works in a private folder

    // The path of one of the folder's files: the folder's own, or a path in the private folder of
    // this process when the file is refused.
    QString file(const QString& name) const;
    bool refused(const QString& name) const;
};

// Finds the program folder by the rule the command-line calculator shares, creates it and sorts
// out the files it may use.
ProgramFolderFiles FindProgramFolderFiles();

} // namespace quillmox
