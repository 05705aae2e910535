// One running program per user: a lock file named after the instance lock, held for the life of
// the process. A lock left behind by a program that crashed is taken over.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace quillmox {

// The name of the instance lock.
inline constexpr const char* kInstanceLockName = "BkdbWnjnqhvYcigceoRmszfvja";
// The text shown when the program is started a second time (in English whatever the language).
inline constexpr const char* kAlreadyRunningText = "Calculator Quillmox is runing...";
inline constexpr const char* kAlreadyRunningCaption = "Warning";

// The folder the lock lives in: QUILLMOX_HOME when set (a separate program folder is a separate
// installation), otherwise the user's runtime folder, otherwise the temporary folder.
QString InstanceLockFolder();

class SingleInstance {
public:
    // The lock file `kInstanceLockName`.lock inside `folder`.
    explicit SingleInstance(const QString& folder = InstanceLockFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false only when another running program holds it. A lock whose owner
    // process is gone is removed and taken. Where no lock file can be made at all, true without
    // holding one.
    bool TryAcquire();
    bool Held() const { return held_; }
    QString FileName() const { return fileName_; }

private:
    QString fileName_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace quillmox
