// The search of the find and replace dialogs over a plain text, and the Replace All plan.
#include "gui/editor/text_search.h"

namespace quillmox {

namespace {

bool IsBoundary(const QString& text, qsizetype pos, const QString& delimiters) {
    if (pos < 0 || pos >= text.size()) return true;
    const QChar c = text.at(pos);
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator || delimiters.contains(c);
}

bool IsWholeWord(const QString& text, qsizetype start, qsizetype length, const QString& delimiters) {
    return IsBoundary(text, start - 1, delimiters) && IsBoundary(text, start + length, delimiters);
}

} // namespace

qsizetype FindInText(const QString& text, const QString& pattern, qsizetype from,
                     const SearchOptions& options, const QString& delimiters) {
    if (pattern.isEmpty() || pattern.size() > text.size()) return -1;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    from = std::clamp<qsizetype>(from, 0, text.size());
    if (options.down) {
        for (qsizetype at = text.indexOf(pattern, from, cs); at >= 0; at = text.indexOf(pattern, at + 1, cs))
            if (!options.wholeWord || IsWholeWord(text, at, pattern.size(), delimiters)) return at;
        return -1;
    }
    qsizetype last = from - pattern.size();
    while (last >= 0) {
        const qsizetype at = text.lastIndexOf(pattern, last, cs);
        if (at < 0) return -1;
        if (!options.wholeWord || IsWholeWord(text, at, pattern.size(), delimiters)) return at;
        last = at - 1;
    }
    return -1;
}

ReplaceAllPlan PlanReplaceAll(const QString& original, qsizetype selectionStart, qsizetype selectionEnd,
                              const QString& pattern, const QString& replacement,
                              const SearchOptions& options, const QString& delimiters) {
    ReplaceAllPlan plan;
    QString text = original;
    selectionStart = std::clamp<qsizetype>(selectionStart, 0, text.size());
    selectionEnd = std::clamp<qsizetype>(selectionEnd, selectionStart, text.size());
    qsizetype from = SearchStart(selectionStart, selectionEnd, options.down);
    plan.caret = selectionEnd;
    auto replaceAt = [&](qsizetype at, qsizetype length) {
        plan.edits.push_back({at, length, replacement});
        text.replace(at, length, replacement);
        plan.caret = at + replacement.size();
        // Go on past the inserted text in the direction of the search, never through it.
        from = options.down ? at + replacement.size() : at;
    };
    if (!pattern.isEmpty() && selectionEnd > selectionStart &&
        QStringView(text).mid(selectionStart, selectionEnd - selectionStart) == pattern)
        replaceAt(selectionStart, selectionEnd - selectionStart);
    // Each round consumes at least one character of the text not yet searched, so this ends;
    // the bound only guards against a fault in that reasoning.
    for (qsizetype rounds = 0; rounds <= original.size(); ++rounds) {
        const qsizetype at = FindInText(text, pattern, from, options, delimiters);
        if (at < 0) break;
        replaceAt(at, pattern.size());
    }
    return plan;
}

QString ApplyEdits(QString text, const std::vector<TextEdit>& edits) {
    for (const TextEdit& e : edits)
        text.replace(e.position, e.removed, e.inserted);
    return text;
}

} // namespace quillmox
