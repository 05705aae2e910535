// The journal as a small JSON document, replaced through QSaveFile.
#include "gui/app/text_journal.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quillmox {

namespace {
// Read accepts only this version; a journal without one reads as 0 and is ignored.
constexpr int kJournalVersion = 1;
} // namespace

bool TextJournal::Write(const JournalEntry& entry) const {
    QJsonObject object;
    object.insert(QStringLiteral("version"), kJournalVersion);
    object.insert(QStringLiteral("calculatorText"), entry.calculatorText);
    object.insert(QStringLiteral("programText"), entry.programText);
    object.insert(QStringLiteral("programFile"), entry.programFile);
    object.insert(QStringLiteral("programModified"), entry.programModified);
    object.insert(QStringLiteral("programShown"), entry.programShown);
    QSaveFile file(path_);
    // A failed open or commit returns false and leaves the previous journal as it was.
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<JournalEntry> TextJournal::Read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    // Fields that are missing read below as empty text or false.
    if (object.value(QStringLiteral("version")).toInt() != kJournalVersion) return std::nullopt;
    JournalEntry entry;
    entry.calculatorText = object.value(QStringLiteral("calculatorText")).toString();
    entry.programText = object.value(QStringLiteral("programText")).toString();
    entry.programFile = object.value(QStringLiteral("programFile")).toString();
    entry.programModified = object.value(QStringLiteral("programModified")).toBool();
    entry.programShown = object.value(QStringLiteral("programShown")).toBool();
    return entry;
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        // This is set under the mutex so run's wait sees it. Run still writes an entry left
        // waiting before it returns, and join waits for that.
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void JournalWriter::post(QString path, JournalEntry entry) {
    {
        std::lock_guard lock(mutex_);
        // The single slot holds only the newest entry, so one the thread has not yet taken is
        // replaced. The thread is started under the lock, so two posts cannot both start one.
        waiting_.emplace(std::move(path), std::move(entry));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void JournalWriter::flush() {
    std::unique_lock lock(mutex_);
    // This returns at once when nothing was ever posted; otherwise it wakes on run's notify after
    // each write.
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void JournalWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_) return; // ending, with nothing left to write
        const std::pair<QString, JournalEntry> next = std::move(*waiting_);
        waiting_.reset();
        // writing_ keeps flush waiting while the write runs outside the lock, where post may
        // already fill the slot again.
        writing_ = true;
        lock.unlock();
        const bool written = TextJournal(next.first).Write(next.second);
        // failed_ runs on this thread without the mutex held.
        if (!written && failed_) failed_();
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

} // namespace quillmox
