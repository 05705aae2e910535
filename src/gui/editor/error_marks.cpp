// The editor's error marks: extra selections with a wavy underline and the tooltip of a line.
#include "gui/editor/error_marks.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace quillmox {

// The pattern takes the text between a pair of quote marks (straight double, straight single or
// guillemets), and each quoted span is tried in the order the message gives them; a span the line
// lacks is skipped, so a later one can still match. Example: the message `Unknown "abs" in "sin"`
// with the line `x = SIN(1)` skips "abs", then finds "sin" case-insensitively at 4.
int ErrorColumn(const QString& lineText, const QString& message) {
    static const QRegularExpression quoted(QStringLiteral("[\"'«]([^\"'»]+)[\"'»]"));
    for (auto match = quoted.globalMatch(message); match.hasNext();) {
        const int at = int(lineText.indexOf(match.next().captured(1), 0, Qt::CaseInsensitive));
        if (at >= 0) return at;
    }
    return -1;
}

namespace {

// The first and one past the last character of a line's text, blanks around it left out.
std::pair<int, int> TextSpan(const QString& line) {
    // An all-blank line gives {size, size} and an empty line {0, 0}, so the span is empty rather
    // than reversed.
    int from = 0, to = int(line.size());
    while (from < to && line[from].isSpace())
        ++from;
    while (to > from && line[to - 1].isSpace())
        --to;
    return {from, to};
}

} // namespace

ErrorMarks::ErrorMarks(QPlainTextEdit* editor) : QObject(editor), editor_(editor) {
    // Viewport resizes can bring unmarked lines into view, and the viewport's tooltip events carry
    // the line messages; scrolling reaches followView through the scroll bar.
    editor_->viewport()->installEventFilter(this);
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ErrorMarks::followView);
}

void ErrorMarks::setErrors(std::vector<LineError> errors) {
    const QTextDocument* document = editor_->document();
    // Lines outside the document are dropped here so that findBlockByNumber below always yields a
    // real block.
    errors.erase(std::remove_if(errors.begin(), errors.end(),
                                [document](const LineError& e) {
                                    return e.line < 0 || e.line >= document->blockCount();
                                }),
                 errors.end());
    for (LineError& error : errors)
        if (error.column < 0)
            error.column = ErrorColumn(document->findBlockByNumber(error.line).text(), error.message);
    // The order by line is what the partition_point in underline() relies on; being stable, it
    // also keeps several messages of one line in their given order, and messageAt returns the
    // first of them.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const LineError& a, const LineError& b) { return a.line < b.line; });
    errors_ = std::move(errors);
    places_.clear();
    places_.reserve(errors_.size());
    // places_[i] belongs to errors_[i]; a cursor at the block's start moves with that line as text
    // is inserted or removed above it.
    for (const LineError& error : errors_)
        places_.emplace_back(document->findBlockByNumber(error.line));
    underline();
}

std::pair<int, int> ErrorMarks::linesInView() const {
    const int first = editor_->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int last = editor_->cursorForPosition(QPoint(0, editor_->viewport()->height())).blockNumber();
    // The max keeps the pair ordered even when the bottom of the viewport lies above the last
    // block's position.
    return {first, std::max(first, last)};
}

void ErrorMarks::followView() {
    if (errors_.empty()) return;
    const auto [first, last] = linesInView();
    // Lines are underlined again only when the view leaves the band marked last time, not on every
    // scroll step.
    if (first < underlinedFrom_ || last > underlinedTo_) underline();
}

void ErrorMarks::underline() {
    QList<QTextEdit::ExtraSelection> selections;
    // With no errors the selection list stays empty, and setting it below removes the marks shown
    // before.
    const auto [first, last] = errors_.empty() ? std::pair{0, -1} : linesInView();
    underlinedFrom_ = std::max(first - kLinesAroundView, 0);
    underlinedTo_ = last + kLinesAroundView;
    // The marks' lines are in order (edits move them all alike).
    const auto lineOf = [](const QTextCursor& place) { return place.blockNumber(); };
    const auto begin = std::partition_point(places_.begin(), places_.end(), [&](const QTextCursor& place) {
        return lineOf(place) < underlinedFrom_;
    });
    for (auto at = begin; at != places_.end() && lineOf(*at) <= underlinedTo_; ++at) {
        // The distance from places_.begin() picks the error that belongs to this place.
        const LineError& error = errors_[static_cast<std::size_t>(at - places_.begin())];
        const QTextBlock block = at->block();
        const auto [start, end] = TextSpan(block.text());
        // From the place the message names (else the line's first character) to the end of its
        // text, at least one character where the line has any.
        const int from = error.column >= 0 ? std::min(error.column, end) : start;
        // Example: the line "  foo  " (7 characters) gives start 2, end 5; column -1 underlines 2
        // to 5, and column 6 gives from 5, to 6, one blank; an empty line gives 0 to 0.
        const int to = std::max(end, std::min(from + 1, int(block.text().size())));
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.setPosition(block.position() + from);
        mark.cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        mark.format.setUnderlineColor(Qt::red);
        mark.format.setToolTip(error.message);
        selections << mark;
    }
    // The list built here replaces the editor's whole set of extra selections each time.
    editor_->setExtraSelections(selections);
}

QString ErrorMarks::messageAt(int line) const {
    // A linear scan; with the errors sorted, the first message given for the line is returned.
    for (const LineError& error : errors_)
        if (error.line == line) return error.message;
    return {};
}

bool ErrorMarks::moveCaretToFirst() {
    if (errors_.empty()) return false;
    // After the sort in setErrors, front() holds the lowest line number.
    const QTextBlock block = editor_->document()->findBlockByNumber(errors_.front().line);
    if (!block.isValid()) return false;
    // At the place the message names, else after the line's text, where an unfinished line goes on.
    const int column = errors_.front().column >= 0 ? errors_.front().column : TextSpan(block.text()).second;
    QTextCursor cursor(block);
    // A block's length counts its separator, so length - 1 is just after its text. Example: "abc"
    // (length 4) with column 10 puts the caret at position + 3.
    cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
    return true;
}

bool ErrorMarks::eventFilter(QObject* watched, QEvent* event) {
    // The resize is not consumed; it still reaches the viewport after the band is checked.
    if (watched == editor_->viewport() && event->type() == QEvent::Resize) followView();
    if (watched == editor_->viewport() && event->type() == QEvent::ToolTip && !errors_.empty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString message = messageAt(editor_->cursorForPosition(help->pos()).blockNumber());
        if (!message.isEmpty()) {
            QToolTip::showText(help->globalPos(), message, editor_->viewport());
            // Returning true takes the tooltip event here; a line without a message falls through
            // to the default handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillmox
