// Searching and replacing in a plain text: the search the find and replace dialogs run in the
// editor, and the plan of edits that Replace All makes.
#pragma once

#include <QString>

#include <vector>

namespace quillmox {

struct SearchOptions {
    bool matchCase = false; // letter case must match
    bool wholeWord = false; // the occurrence is bounded by delimiters, line breaks or the text's ends
    bool down = true;       // search towards the end of the text; otherwise towards its start
};

// The start of the next occurrence of `pattern` in `text`, or -1. Downwards the occurrence starts
// at `from` or later; upwards it ends at `from` or earlier. An empty pattern is never found.
qsizetype FindInText(const QString& text, const QString& pattern, qsizetype from,
                     const SearchOptions& options, const QString& delimiters);

// Where a search starts in an editor: the caret, or the far end of the selection in the
// direction of the search.
inline qsizetype SearchStart(qsizetype selectionStart, qsizetype selectionEnd, bool down) {
    return down ? selectionEnd : selectionStart;
}

// One replacement: at `position` of the text as the earlier edits left it, `removed` characters
// give way to `inserted`.
struct TextEdit {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
};

struct ReplaceAllPlan {
    std::vector<TextEdit> edits; // in the order they are to be applied
    qsizetype caret = 0;         // where the caret stands afterwards
    int count() const { return static_cast<int>(edits.size()); }
};

// Replace All: the selection first when its text equals `pattern` exactly (letter case
// included); then every occurrence from the search start onwards in the search direction. The
// search goes on after (downwards) or before (upwards) each inserted text, never through it, so
// it ends even when the replacement contains the pattern.
ReplaceAllPlan PlanReplaceAll(const QString& text, qsizetype selectionStart, qsizetype selectionEnd,
                              const QString& pattern, const QString& replacement,
                              const SearchOptions& options, const QString& delimiters);

// Applies edits to a text in order (for tests and previews).
QString ApplyEdits(QString text, const std::vector<TextEdit>& edits);

} // namespace quillmox
