// The journal of the editor's text: what each mode holds, written atomically to the program folder
// a moment after the user stops typing (on a thread of its own), so a crash, a kill or a power cut
// loses at most that moment.
#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quillmox {

struct JournalEntry {
    QString calculatorText;
    QString programText;
    QString programFile;          // the program's file, empty for an unnamed program
    bool programModified = false; // the program text differs from its file
    bool programShown = false;    // the editor showed the program (program mode) when written
};

class TextJournal {
public:
    explicit TextJournal(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    // Replaces the journal in one step (a new file renamed over the old one); false on failure.
    bool Write(const JournalEntry& entry) const;
    // The last entry written, or nothing (no journal, or one that cannot be read).
    std::optional<JournalEntry> Read() const;

private:
    QString path_;
};

// Writes journal entries on a thread of its own, so the window never waits for the JSON or the
// disk: an entry given while another is written waits, a newer one replaces it, and entries reach
// the file in the order given.
class JournalWriter {
public:
    // `failed` is called on the writer's thread after a write that failed.
    explicit JournalWriter(std::function<void()> failed) : failed_(std::move(failed)) {}
    // Writes what is still waiting, then ends the thread.
    ~JournalWriter();
    void post(QString path, JournalEntry entry);
    // Returns once everything given so far is written.
    void flush();

    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

private:
    void run();

    std::function<void()> failed_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::pair<QString, JournalEntry>> waiting_;
    bool writing_ = false;
    bool ending_ = false;
    std::thread thread_; // started by the first entry
};

} // namespace quillmox
