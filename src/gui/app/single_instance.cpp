// The instance lock on a QLockFile: the owner's process id is written into the file, so a lock
// whose process no longer runs is recognised as stale however young it is.
#include "gui/app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace quillmox {

QString InstanceLockFolder() {
    const QByteArray home = qgetenv("QUILLMOX_HOME");
    if (!home.isEmpty()) return QString::fromLocal8Bit(home);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

SingleInstance::SingleInstance(const QString& folder)
    : fileName_(QDir(folder).filePath(QString::fromLatin1(kInstanceLockName) + QStringLiteral(".lock"))),
      lock_(std::make_unique<QLockFile>(fileName_)) {
    // Age alone never makes the lock stale: a program may run for weeks. Only a dead owner does.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire() {
    if (held_) return true;
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    held_ = lock_->tryLock(0);
    if (!held_ && lock_->error() == QLockFile::LockFailedError) {
        // tryLock removes the lock of an owner that no longer runs by itself. A lock file that
        // names no owner at all (cut short by a crash or a full disk) would otherwise block every
        // start for good, since age never makes it stale.
        qint64 pid = 0;
        QString host, application;
        if (!lock_->getLockInfo(&pid, &host, &application)) {
            lock_->removeStaleLockFile();
            held_ = lock_->tryLock(0);
        }
    }
    // Only another running program refuses the start. A folder where no lock can be made (no
    // rights, a read-only medium) must not pass for one: the program then runs without the guard.
    return held_ || lock_->error() != QLockFile::LockFailedError;
}

} // namespace quillmox
