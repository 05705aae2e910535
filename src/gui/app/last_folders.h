// Where a file dialog opens: the folder last used for files of its kind (kept in Quillmox.ini
// beside Config.si), else the user's Documents folder. Header only, so the graph window shares it.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace quillmox {

enum class FileKind { Program, Export, Graph };

inline QString FileKindKey(FileKind kind) {
    switch (kind) {
    case FileKind::Program:
        return QStringLiteral("Folders/Programs");
    case FileKind::Export:
        return QStringLiteral("Folders/Exports");
    case FileKind::Graph:
        return QStringLiteral("Folders/Graphs");
    }
    return {};
}

// The folder a dialog for files of `kind` starts in; `iniPath` is Quillmox.ini.
inline QString StartFolder(const QString& iniPath, FileKind kind) {
    const QString stored = QSettings(iniPath, QSettings::IniFormat).value(FileKindKey(kind)).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// Remembers the folder of a file the user chose in a dialog for files of `kind`.
inline void RememberFolder(const QString& iniPath, FileKind kind, const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(FileKindKey(kind), QFileInfo(chosenFile).absolutePath());
    ini.sync();
}

} // namespace quillmox
