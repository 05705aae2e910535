// The journal of the editor's text: what each mode holds, written atomically to the program folder
// a moment after the user stops typing, so a crash, a kill or a power cut loses at most that moment.
#pragma once

#include <QString>

#include <optional>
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

} // namespace quillmox
