// What assistive technology sees of the results pane: a list whose items are the result lines,
// each with its text, kind and line, and the short sentence said when the current line's result
// changes.
#pragma once

#include <QString>

#include <vector>

class QAccessibleInterface;
class QObject;

namespace quillmox {

struct ResultLine;
class ResultsView;

// The words a screen reader says of the results, in the interface language.
struct ResultsSpokenTexts {
    QString number = QStringLiteral("Number");
    QString text = QStringLiteral("Text");
    QString date = QStringLiteral("Date");
    QString logical = QStringLiteral("Logical");
    QString error = QStringLiteral("Error");
    QString output = QStringLiteral("Output");
    QString separator = QStringLiteral("Separator");
    QString waiting = QStringLiteral("Waiting for Enter");
    QString itemDescription = QStringLiteral("%1, line %2");                       // kind, line number
    QString lineAnnouncement = QStringLiteral("Line %1, %2: %3");                  // line number, kind, text
    QString outputAnnouncement = QStringLiteral("Output, %1 lines, the last: %2"); // count, last line
};

// The kind of a line as said.
QString SpokenKind(const ResultLine& line, const ResultsSpokenTexts& texts);
// What a line's item is called: its text, or the waiting words for a line left for Enter.
QString SpokenName(const ResultLine& line, const ResultsSpokenTexts& texts);

// What is said after the lines changed from `before` to `after`: in calculator mode (`caretLine`
// >= 0) the change of that line's result only; otherwise (program output) the new output's length
// and last line, or its error. Empty when nothing the user is on changed.
QString ResultAnnouncement(const std::vector<ResultLine>& before, const std::vector<ResultLine>& after,
                           int caretLine, const ResultsSpokenTexts& texts);
// The same from what a view kept of the lines before: the caret line's, the last one and their
// number (null where there was none).
QString ResultAnnouncement(const ResultLine* beforeAtCaret, std::size_t beforeCount, const ResultLine* beforeLast,
                           const std::vector<ResultLine>& after, int caretLine, const ResultsSpokenTexts& texts);

// Qt's accessibility factory for the results view (installed once by the view).
QAccessibleInterface* ResultsAccessibleFactory(const QString& className, QObject* object);

// Tells assistive technology that the lines changed (items come and go; `changedLine` >= 0 names
// the item whose text changed) and that the current line moved.
void NotifyResultLinesChanged(ResultsView* view, int oldCount, int changedLine);
void NotifyCurrentResultLine(ResultsView* view);

} // namespace quillmox
