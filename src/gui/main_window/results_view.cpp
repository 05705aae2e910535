// The results pane and the recording ResultsPane replayed into it.
#include "gui/main_window/results_view.h"

#include "quillmox/core.h"

#include "gui/editor/code_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

namespace quillmox {

namespace {

// Converts text recorded as cp1251 into a QString by way of UTF-8; applyTo passes every text the
// run recorded through it.
QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// The text of a separator line: ten copies of one character. applyTo also flags such a line as a
// separator, so a later continued paragraph starts a new line instead of appending to it.
const QString kSeparatorText = QString(10, QChar(0x2014));
// The mark of a line a live run left for Enter.
const QString kWaitingMark = QString(QChar(0x21B5));
// The mark before the message of a refused or failed line, unlike the waiting mark.
const QString kErrorMark = QString(QChar(0x26A0)) + QLatin1Char(' ');
// Space between the pane's edge and its text, as the editor keeps around its document.
constexpr qreal kMargin = 4;

// A line of text that keeps no value.
ResultLine TextLine(const QString& text, int style, const QString& hint = {}, bool separator = false) {
    // hasValue stays false, so showValuesAgain never rewrites a line built here; error lines pass
    // their full message as the hint that the tooltip shows.
    ResultLine line;
    line.text = text;
    line.style = style;
    line.hint = hint;
    line.separator = separator;
    return line;
}

} // namespace

// Each recording call sets touched_, so the window can tell a run that wrote nothing from one that
// did. Ops are kept in call order, and applyTo replays them. On replay, a Clear empties the lines
// the pane showed before the run as well.
void RecordedRun::clear() {
    touched_ = true;
    ops_.push_back({Op::Clear, {}, 0, false, {}, {}, false});
}

// The text stays in cp1251 here and is converted only in applyTo, on the window's thread; the op
// carries no value.
void RecordedRun::appendLine(const std::string& text, int style, bool continueParagraph) {
    touched_ = true;
    ops_.push_back({Op::Line, text, style, continueParagraph, {}, {}, false});
}

void RecordedRun::appendResult(const std::string& text, int style, bool continueParagraph,
                               const Value& value) {
    touched_ = true;
    // A text's copy of its own: the run's value shares its text with the worker's session, and
    // the window keeps this one after the run.
    ops_.push_back({Op::Line,
                    text,
                    style,
                    continueParagraph,
                    {},
                    value.isText() ? Value::Text(std::string(value.text())) : value,
                    true});
}

// Holds no text of its own: applyTo builds the separator line when it replays this op.
void RecordedRun::appendSeparator() {
    touched_ = true;
    ops_.push_back({Op::Separator, {}, 0, false, {}, {}, false});
}

// Each string becomes a line of its own in the normal style with no value, and none is joined to
// the paragraph before it.
void RecordedRun::appendMultiline(const std::vector<std::string>& lines) {
    touched_ = true;
    ops_.push_back({Op::Multiline, {}, 0, false, lines, {}, false});
}

// Errors are kept apart from the ops and applied after all of them in applyTo, so an error
// replaces whatever result an op left on its line, whatever order the calls came in.
void RecordedRun::reportRunError(const std::string& text, int editorLine) {
    touched_ = true;
    errors_.push_back({text, editorLine});
}

// Goes to the same list as run-time errors; applyTo treats both kinds alike.
void RecordedRun::reportCompileError(const std::string& text, int editorLine) {
    touched_ = true;
    errors_.push_back({text, editorLine});
}

// Works in three passes whose order matters: the ops in order, then the errors, then the waiting
// marks. The last pass cuts the lines at the waiting line, so it also removes errors reported
// below that line.
void RecordedRun::applyTo(std::vector<ResultLine>& lines, int editorLineCount, int firstLine) const {
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Clear:
            lines.clear();
            break;
        case Op::Line:
            // A continued paragraph appends to the last line unless there is none or it is a
            // separator; otherwise a new line starts. The appended text takes the newest op's
            // style.
            if (op.continueParagraph && !lines.empty() && !lines.back().separator) {
                // The line keeps a value only when the result is all it shows.
                ResultLine& last = lines.back();
                // For example, appendLine("", ...) followed by appendResult("5", ..., true, v)
                // keeps v, because the line was empty. appendLine("x = ", ...) followed by the
                // same result gives "x = 5" with no value, and showValuesAgain then leaves it
                // alone.
                last.hasValue = op.hasValue && last.text.isEmpty();
                last.value = last.hasValue ? op.value : Value();
                last.text += FromCp1251(op.text);
                last.style = op.style;
            } else {
                ResultLine line;
                line.text = FromCp1251(op.text);
                line.style = op.style;
                line.value = op.value;
                line.hasValue = op.hasValue;
                lines.push_back(std::move(line));
            }
            break;
        case Op::Separator:
            lines.push_back(TextLine(kSeparatorText, kNormalText, {}, true));
            break;
        case Op::Multiline:
            for (const std::string& line : op.lines)
                lines.push_back(TextLine(FromCp1251(line), kNormalText));
            break;
        }
    }
    for (const RunError& error : errors_) {
        const QString text = FromCp1251(error.text);
        const int at = error.editorLine - firstLine;
        if (error.editorLine >= 0 && at >= 0) {
            // Pads with empty lines when the error lies past the lines produced so far. The line
            // it replaces loses its value, because TextLine keeps none.
            while (static_cast<int>(lines.size()) <= at)
                lines.push_back({});
            lines[static_cast<std::size_t>(at)] = TextLine(text, kErrorText, text);
            lines[static_cast<std::size_t>(at)].error = true;
        } else {
            lines.push_back(TextLine(text, kErrorText, text));
            lines.back().error = true;
        }
    }
    if (waitingFrom_ >= 0) {
        lines.resize(static_cast<std::size_t>(std::max(waitingFrom_ - firstLine, 0)));
        for (int i = std::max(waitingFrom_, firstLine); i < editorLineCount; ++i) {
            ResultLine mark = TextLine(kWaitingMark, kNormalText);
            mark.waiting = true;
            lines.push_back(std::move(mark));
        }
    }
}

// The horizontal bar is always shown; followEditor decides the vertical one. Applying the default
// styles_ here sets the font and palette before any line arrives. The static local installs the
// accessibility factory once per process, however many views are built.
ResultsView::ResultsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setStyleSheetStyles(styles_);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&ResultsAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
}

// The widget font becomes the normal style's font, which updateScrollBars uses for its horizontal
// step. Since any style's font may have changed, relayout measures every line again.
void ResultsView::setStyleSheetStyles(const TextStyles& styles) {
    styles_ = styles;
    setFont(styles_.font(kNormalText));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, styles_.windowQColor());
    pal.setColor(QPalette::Text, styles_.textColor(kNormalText));
    setPalette(pal);
    // The viewport paints the background; it may hold a palette of its own from an earlier one.
    viewport()->setPalette(pal);
    relayout();
}

// Returning early on the same editor keeps its connections from being made twice. The old editor's
// connections and event filter are removed before switching.
void ResultsView::followEditor(CodeEditor* editor) {
    if (editor == editor_) return;
    if (editor_) {
        disconnect(editor_, nullptr, this, nullptr);
        editor_->viewport()->removeEventFilter(this);
    }
    editor_ = editor;
    if (editor_) {
        // Results are drawn where the editor lays out its lines, so any move of those lines needs
        // a repaint. The destroyed connection clears the pointer so it never dangles, and the
        // event filter sees the editor viewport's resizes.
        connect(editor_, &CodeEditor::LinesMoved, viewport(), qOverload<>(&QWidget::update));
        connect(editor_, &QObject::destroyed, this, [this] { editor_ = nullptr; });
        editor_->viewport()->installEventFilter(this);
    }
    // While following, the pane scrolls only through the editor, so its own vertical bar is
    // hidden.
    setVerticalScrollBarPolicy(editor_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateScrollBars();
    viewport()->update();
}

void ResultsView::setLines(std::vector<ResultLine> lines) {
    replaceLinesFrom(0, std::move(lines));
}

// The caret line's old content and the old last line are copied before anything changes, because
// announceChange compares them with the new lines. The first argument is clamped only at 0.
void ResultsView::replaceLinesFrom(int first, std::vector<ResultLine> tail) {
    first = std::max(first, 0);
    const int oldCount = lineCount();
    const int caretLine = editor_ ? editor_->textCursor().blockNumber() : -1;
    std::optional<ResultLine> caretBefore;
    if (caretLine >= 0 && caretLine < oldCount) caretBefore = lines_[static_cast<std::size_t>(caretLine)];
    std::optional<ResultLine> lastBefore;
    if (oldCount > 0) lastBefore = lines_.back();
    // A line shown the same before keeps its width; the others are measured (-1). Compared in
    // place, so a long tail is never copied aside.
    std::vector<qreal> tailWidths(tail.size(), -1);
    for (std::size_t i = 0; i < tail.size() && first + i < lines_.size(); ++i) {
        const ResultLine& was = lines_[first + i];
        if (was.text == tail[i].text && was.style == tail[i].style && was.error == tail[i].error)
            tailWidths[i] = widths_[first + i];
    }
    // A first beyond the old count pads the lines with empty ones here; their width of 0 matches
    // their empty text.
    lines_.resize(static_cast<std::size_t>(first));
    widths_.resize(lines_.size(), 0); // empty lines a tail below the last one leaves
    lines_.insert(lines_.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    widths_.insert(widths_.end(), tailWidths.begin(), tailWidths.end());
    // Only the entries still at -1 from `first` on are measured; reused widths are skipped.
    measureFrom(first);
    announceChange(caretBefore ? &*caretBefore : nullptr, oldCount, lastBefore ? &*lastBefore : nullptr);
}

void ResultsView::relayout() {
    // Sets every width to -1, so measureFrom measures every line.
    widths_.assign(lines_.size(), -1);
    measureFrom(0);
}

// Font metrics are made lazily, once per style used. A line of two or more printable ASCII
// characters is measured by summing that style's table of 96 character advances (codes 32 to 127),
// which is built on first need. Other text is measured whole, with a one-entry memo of the last
// style and text, so a run of identical waiting marks is measured once. For example, "12" in style
// 0 sums table entries 17 and 18.
void ResultsView::measureFrom(int first) {
    widths_.resize(lines_.size(), -1);
    // One measure per style, so a long run costs one pass over its lines; a line of printable
    // ASCII characters is measured by adding its characters' advances, kept per style.
    std::array<std::optional<QFontMetricsF>, kTextStyleCount> metrics;
    std::array<std::array<qreal, 96>, kTextStyleCount> advances;
    std::array<bool, kTextStyleCount> advancesKnown{};
    // The last text measured whole: the lines a live run leaves waiting all show the same mark.
    int lastStyle = -1;
    QString lastText;
    qreal lastWidth = 0;
    const auto measure = [&](int style, const QString& text) {
        auto& m = metrics[static_cast<std::size_t>(style)];
        if (!m) m.emplace(styles_.font(style));
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 128; });
        if (!ascii || text.size() < 2) {
            if (style != lastStyle || text != lastText) {
                lastStyle = style;
                lastText = text;
                lastWidth = m->horizontalAdvance(text);
            }
            return lastWidth;
        }
        auto& table = advances[static_cast<std::size_t>(style)];
        if (!advancesKnown[static_cast<std::size_t>(style)]) {
            for (int c = 32; c < 128; ++c)
                table[static_cast<std::size_t>(c - 32)] = m->horizontalAdvance(QChar(c));
            advancesKnown[static_cast<std::size_t>(style)] = true;
        }
        qreal width = 0;
        for (QChar c : text)
            width += table[static_cast<std::size_t>(c.unicode() - 32)];
        return width;
    };
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < lines_.size(); ++i) {
        if (widths_[i] >= 0) continue; // shown the same before
        const ResultLine& line = lines_[i];
        // Clamping keeps an out-of-range style inside the metric arrays. Error lines are measured
        // with the mark in front, as paintEvent draws them.
        const int style = std::clamp(line.style, 0, kTextStyleCount - 1);
        widths_[i] = measure(style, line.error ? kErrorMark + line.text : line.text);
    }
    // The widest line is taken over all lines, not only the remeasured ones. A current line that
    // no longer exists is dropped.
    widestLine_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
    if (currentLine_ >= lineCount()) currentLine_ = -1;
    updateScrollBars();
    viewport()->update();
}

void ResultsView::clearLines() {
    setLines({});
}

// Rewrites only the lines that keep a value, formatting that value again. FormatResult also
// reports a kind name, which picks the new style. A value too large for the new form raises
// bad_alloc, and that line keeps its old text and style. Widths are remeasured only when some line
// changed.
void ResultsView::showValuesAgain(int resultBase, int decimals, char thousandsSeparator) {
    bool any = false;
    for (ResultLine& line : lines_) {
        if (!line.hasValue) continue;
        std::string kind;
        try {
            line.text = FromCp1251(FormatResult(line.value, resultBase, decimals, thousandsSeparator, &kind));
        } catch (const std::bad_alloc&) {
            continue; // too large to show in this form: the line keeps its text
        }
        line.style = StyleForKindName(kind);
        any = true;
    }
    if (any) relayout();
}

QString ResultsView::lineText(int i) const {
    return i >= 0 && i < lineCount() ? lines_[static_cast<std::size_t>(i)].text : QString();
}

int ResultsView::lineStyle(int i) const {
    return i >= 0 && i < lineCount() ? lines_[static_cast<std::size_t>(i)].style : kNormalText;
}

// Only a line with a recorded source, followed by an editor and not waiting, can be stale. An
// editor line that no longer exists counts as stale.
bool ResultsView::isStale(int i) const {
    if (!editor_ || i < 0 || i >= lineCount()) return false;
    const ResultLine& line = lines_[static_cast<std::size_t>(i)];
    if (!line.hasSource || line.waiting) return false;
    const QTextBlock block = editor_->document()->findBlockByNumber(i);
    if (!block.isValid()) return true;
    // The source may be kept as the whole text reads (a no-break space as a blank).
    QString now = block.text();
    // The second comparison runs only when the first fails, and replace() changes `now` in place,
    // so no-break spaces are read as plain spaces.
    return now != line.source && now.replace(QChar::Nbsp, QLatin1Char(' ')) != line.source;
}

qreal ResultsView::naturalHeight(int style) const {
    return QFontMetricsF(styles_.font(style)).lineSpacing();
}

// x is offset by the horizontal scroll. A row is at least as wide as the viewport, so fills and
// frames span the whole pane.
std::vector<ResultsView::PlacedLine> ResultsView::placedLines() const {
    std::vector<PlacedLine> placed;
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qreal width = std::max<qreal>(viewport()->width(), widestLine_ + 2 * kMargin);
    if (editor_) {
        // The editor's viewport may sit lower or higher than this one (frames, a tool bar).
        const qreal shift = editor_->viewport()->mapTo(window(), QPoint(0, 0)).y() -
                            viewport()->mapTo(window(), QPoint(0, 0)).y();
        for (const CodeEditor::VisibleLine& line : editor_->VisibleLines()) {
            if (line.number >= lineCount()) break;
            placed.push_back(
                {line.number, QRectF(left, line.top + shift, width, line.height), line.baseline + shift});
        }
        return placed;
    }
    // Without an editor, lines are stacked at their style's natural height from the top margin,
    // less the scroll. Lines wholly above the top are skipped, and the loop stops once it passes
    // the bottom. The baseline is top plus the font's ascent.
    qreal top = kMargin - verticalScrollBar()->value();
    const qreal bottom = viewport()->height();
    for (int i = 0; i < lineCount() && top <= bottom; ++i) {
        const int style = lines_[static_cast<std::size_t>(i)].style;
        const qreal height = naturalHeight(style);
        if (top + height >= 0) {
            const qreal ascent = QFontMetricsF(styles_.font(style)).ascent();
            placed.push_back({i, QRectF(left, top, width, height), top + ascent});
        }
        top += height;
    }
    return placed;
}

// Searches only the lines in view, so a line out of view gives an empty rect.
QRectF ResultsView::lineRect(int i) const {
    for (const PlacedLine& line : placedLines())
        if (line.index == i) return line.rect;
    return {};
}

// Like lineRect, a line out of view gives -1.
qreal ResultsView::lineBaseline(int i) const {
    for (const PlacedLine& line : placedLines())
        if (line.index == i) return line.baseline;
    return -1;
}

// Each row is half-open, so a point on the boundary between two rows belongs to the lower one.
int ResultsView::lineAt(QPoint viewportPoint) const {
    for (const PlacedLine& line : placedLines())
        if (viewportPoint.y() >= line.rect.top() && viewportPoint.y() < line.rect.bottom()) return line.index;
    return -1;
}

// The horizontal range is the widest line plus both margins, rounded up, less the viewport width,
// and never below 0. For example, a widest line of 300.2 with a margin of 4 gives 309; in a
// viewport 250 wide the range is 59.
void ResultsView::updateScrollBars() {
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, qCeil(widestLine_ + 2 * kMargin) - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(QFontMetrics(font()).averageCharWidth() * 2);
    // While following, the editor does the vertical scrolling, so only the standalone layout sizes
    // this bar, from the sum of the natural line heights plus margins.
    if (editor_) return;
    qreal total = 2 * kMargin;
    for (const ResultLine& line : lines_)
        total += naturalHeight(line.style);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, qCeil(total) - viewport()->height()));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(qCeil(naturalHeight(kNormalText)));
}

// With an editor, drawing is clipped to the band of the editor's viewport.
void ResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (editor_) {
        // Nothing is drawn level with the editor's horizontal scroll bar.
        const qreal shift = editor_->viewport()->mapTo(window(), QPoint(0, 0)).y() -
                            viewport()->mapTo(window(), QPoint(0, 0)).y();
        painter.setClipRect(QRectF(0, shift, viewport()->width(), editor_->viewport()->height()));
    }
    const QColor staleColour = palette().color(QPalette::Disabled, QPalette::Text);
    // With the focus but no current line, the whole viewport is framed so the focus still shows.
    if (hasFocus() && currentLine_ < 0) {
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    }
    // Each style's format made once per paint, not once per line.
    std::array<std::optional<QTextCharFormat>, kTextStyleCount> formats;
    for (const PlacedLine& place : placedLines()) {
        const ResultLine& line = lines_[static_cast<std::size_t>(place.index)];
        auto& made = formats[static_cast<std::size_t>(std::clamp(line.style, 0, kTextStyleCount - 1))];
        if (!made) made = styles_.charFormat(line.style);
        const QTextCharFormat& format = *made;
        // A style's background is filled only as wide as the text, not across the whole row.
        if (format.background().style() != Qt::NoBrush)
            painter.fillRect(QRectF(place.rect.left(), place.rect.top(),
                                    widths_[static_cast<std::size_t>(place.index)], place.rect.height()),
                             format.background());
        if (place.index == currentLine_ && hasFocus()) {
            // The line the keys act on, framed so it shows whatever the colours.
            painter.fillRect(place.rect, palette().color(QPalette::Inactive, QPalette::Highlight));
            painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
            painter.drawRect(place.rect.adjusted(1, 1, -1, -1));
        }
        painter.setFont(styles_.font(line.style));
        // Stale and waiting lines share the palette's disabled text colour.
        painter.setPen(isStale(place.index) || line.waiting ? staleColour : styles_.textColor(line.style));
        painter.drawText(QPointF(place.rect.left(), place.baseline),
                         line.error ? kErrorMark + line.text : line.text);
    }
}

// The scroll ranges depend on the viewport size, so they are recomputed after the base class
// resizes.
void ResultsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

bool ResultsView::eventFilter(QObject* watched, QEvent* event) {
    // Line placement follows the editor viewport's geometry, so its resize triggers a repaint; the
    // event still goes on through the base class.
    if (editor_ && watched == editor_->viewport() && event->type() == QEvent::Resize) viewport()->update();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ResultsView::wheelEvent(QWheelEvent* event) {
    // Turning the wheel over the results scrolls the editor, and the results with it.
    if (editor_ && qAbs(event->angleDelta().y()) >= qAbs(event->angleDelta().x())) {
        QCoreApplication::sendEvent(editor_->verticalScrollBar(), event);
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    // navigate goes first, so plain Up and Down move the current line whenever there are lines.
    // They reach the editor's scroll bar only when navigate declines, with no lines or with
    // modifiers.
    if (navigate(event)) return;
    if (event->matches(QKeySequence::Copy) && currentLine_ >= 0) {
        QGuiApplication::clipboard()->setText(resultToCopy(currentLine_));
        return;
    }
    if (editor_) {
        // The keys that scroll a view scroll the editor.
        QScrollBar* bar = editor_->verticalScrollBar();
        const bool control = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        // Home and End without Control are swallowed while following, and do not reach the base
        // class.
        case Qt::Key_Home:
            if (control) bar->triggerAction(QAbstractSlider::SliderToMinimum);
            return;
        case Qt::Key_End:
            if (control) bar->triggerAction(QAbstractSlider::SliderToMaximum);
            return;
        default:
            break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ResultsView::setCurrentLine(int line) {
    const int before = currentLine_;
    // Any index out of range becomes -1. The repaint always happens, but the accessibility notice
    // goes out only on a real change.
    currentLine_ = line >= 0 && line < lineCount() ? line : -1;
    viewport()->update();
    if (currentLine_ != before) NotifyCurrentResultLine(this);
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    // The current line is set before the base handler runs, so ValueClicked reports the line under
    // the pointer. The press point is kept to measure the drag distance.
    setCurrentLine(lineAt(event->position().toPoint()));
    dragStart_ = event->position().toPoint();
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && currentLine_ >= 0) {
        const ResultLine& line = lines_[static_cast<std::size_t>(currentLine_)];
        // Only a left click on a line that keeps a value, is not waiting and holds a non-empty
        // value opens the inspector.
        if (line.hasValue && !line.waiting && !line.value.isEmpty())
            emit ValueClicked(currentLine_, event->globalPosition().toPoint());
    }
}

QMimeData* ResultsView::dragData(int i) const {
    // The caller owns the returned object. A waiting or empty line gives null, so no drag starts.
    const QString text = resultToCopy(i);
    if (text.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    // A result dragged into another application arrives as its text.
    if ((event->buttons() & Qt::LeftButton) && currentLine_ >= 0 &&
        (event->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
        if (QMimeData* data = dragData(currentLine_)) {
            // The drag owns the mime data once it is set, and exec blocks until the drop ends.
            // Returning skips the base handling of this move.
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            return;
        }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

QString ResultsView::resultToCopy(int i) const {
    // A waiting line shows only the mark, so it copies nothing.
    return isWaiting(i) ? QString() : lineText(i);
}

bool ResultsView::isError(int i) const {
    return i >= 0 && i < lineCount() && lines_[static_cast<std::size_t>(i)].error;
}

bool ResultsView::isWaiting(int i) const {
    return i >= 0 && i < lineCount() && lines_[static_cast<std::size_t>(i)].waiting;
}

QString ResultsView::lineWithResultToCopy(int i) const {
    if (i < 0 || i >= lineCount()) return {};
    // Uses the recorded source, or else the editor's current text of that line. For example, "2+3"
    // with result "5" gives "2+3 = 5". An empty source gives the result alone, and a waiting line
    // gives the source alone.
    QString source = lines_[static_cast<std::size_t>(i)].source;
    if (!lines_[static_cast<std::size_t>(i)].hasSource && editor_) {
        const QTextBlock block = editor_->document()->findBlockByNumber(i);
        if (block.isValid()) source = block.text();
    }
    source = source.trimmed();
    if (source.isEmpty() || isWaiting(i)) return source.isEmpty() ? resultToCopy(i) : source;
    return source + QStringLiteral(" = ") + lineText(i);
}

void ResultsView::setCopyCaptions(const QString& copyResult, const QString& copyLineWithResult) {
    copyResultCaption_ = copyResult;
    copyLineCaption_ = copyLineWithResult;
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened by the mouse acts on the line under the pointer; one opened from the keyboard
    // acts on the current line.
    const int line = event->reason() == QContextMenuEvent::Mouse ? lineAt(event->pos()) : currentLine_;
    setCurrentLine(line);
    QMenu menu(this);
    QAction* copyResult = menu.addAction(copyResultCaption_);
    QAction* copyLine = menu.addAction(copyLineCaption_);
    copyResult->setEnabled(line >= 0);
    copyLine->setEnabled(line >= 0);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copyResult) QGuiApplication::clipboard()->setText(resultToCopy(line));
    if (chosen == copyLine) QGuiApplication::clipboard()->setText(lineWithResultToCopy(line));
}

bool ResultsView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Copy, Enter and the arrow keys act on the chosen result here, not through the window's
        // commands (whose Copy works on the editor).
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override keeps the window's shortcuts from taking these keys, so they
        // reach keyPressEvent here. "Plain" ignores the keypad modifier.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->matches(QKeySequence::Copy) ||
            (plain &&
             (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space ||
              key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int line = lineAt(viewport()->mapFromGlobal(help->globalPos()));
        QString hint;
        if (line >= 0) {
            const ResultLine& shown = lines_[static_cast<std::size_t>(line)];
            // A waiting line shows the waiting hint; otherwise the line's own hint, and then the
            // full text when the line is wider than the pane. Tooltips are always consumed here.
            hint = shown.waiting ? waitingHint_ : shown.hint;
            // A result wider than the pane shows in full under the mouse.
            if (hint.isEmpty() && widths_[static_cast<std::size_t>(line)] + 2 * kMargin > viewport()->width())
                hint = shown.text;
        }
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void ResultsView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // A current line already chosen is only announced again.
    if (currentLine_ < 0 && lineCount() > 0) {
        // The keys start at the result of the line the caret is on, or the nearest one above.
        int line = std::clamp(editor_ ? editor_->textCursor().blockNumber() : 0, 0, lineCount() - 1);
        while (line > 0 && lines_[static_cast<std::size_t>(line)].text.isEmpty())
            --line;
        setCurrentLine(line);
    } else {
        NotifyCurrentResultLine(this);
    }
    viewport()->update();
}

void ResultsView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool ResultsView::navigate(QKeyEvent* event) {
    if (lineCount() == 0) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        if (mods != Qt::NoModifier) return false;
        target = currentLine_ < 0 ? lineCount() - 1 : std::max(0, currentLine_ - 1);
        break;
    case Qt::Key_Down:
        if (mods != Qt::NoModifier) return false;
        target = currentLine_ < 0 ? 0 : std::min(lineCount() - 1, currentLine_ + 1);
        break;
    case Qt::Key_Home:
        if (mods != Qt::ControlModifier) return false;
        target = 0;
        break;
    case Qt::Key_End:
        if (mods != Qt::ControlModifier) return false;
        target = lineCount() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (mods != Qt::NoModifier || currentLine_ < 0) return false;
        // The line is brought into view first, so its rect is usually known. When it is still out
        // of view, the signal carries the viewport's origin mapped to global coordinates.
        bringIntoView(currentLine_);
        {
            const QRectF r = lineRect(currentLine_);
            emit LineActivated(currentLine_,
                               viewport()->mapToGlobal(r.isEmpty() ? QPoint() : r.bottomLeft().toPoint()));
        }
        return true;
    default:
        return false;
    }
    setCurrentLine(target);
    bringIntoView(target);
    return true;
}

// Steps the editor's bar when following, and this pane's bar otherwise. The visible band is the
// editor viewport's band in this viewport.
void ResultsView::bringIntoView(int line) {
    if (line < 0 || line >= lineCount()) return;
    QScrollBar* bar = editor_ ? editor_->verticalScrollBar() : verticalScrollBar();
    qreal top = 0;
    qreal bottom = viewport()->height();
    if (editor_) {
        top = editor_->viewport()->mapTo(window(), QPoint(0, 0)).y() -
              viewport()->mapTo(window(), QPoint(0, 0)).y();
        bottom = top + editor_->viewport()->height();
    }
    // Scrolls one step at a time toward the line until it lies within the band, with half a pixel
    // of tolerance. It stops when the bar no longer moves or after lineCount + 2 steps. A line not
    // in view counts as above when it precedes the first line placed, or when nothing is placed.
    for (int guard = 0; guard <= lineCount() + 1; ++guard) {
        const std::vector<PlacedLine> placed = placedLines();
        const auto at = std::find_if(placed.begin(), placed.end(),
                                     [line](const PlacedLine& p) { return p.index == line; });
        if (at != placed.end() && at->rect.top() >= top - 0.5 && at->rect.bottom() <= bottom + 0.5) return;
        const bool above =
            at != placed.end() ? at->rect.top() < top : (placed.empty() || line < placed.front().index);
        const int before = bar->value();
        bar->triggerAction(above ? QAbstractSlider::SliderSingleStepSub
                                 : QAbstractSlider::SliderSingleStepAdd);
        if (bar->value() == before) return;
    }
}

void ResultsView::setAnnouncementTarget(QWidget* target, const QString& restingDescription) {
    announceTo_ = target;
    restingDescription_ = restingDescription;
    // A new target shows the last announcement at once, if there was one; otherwise it shows the
    // resting description.
    if (target)
        target->setAccessibleDescription(announcement_.isEmpty() ? restingDescription_ : announcement_);
}

void ResultsView::announceChange(const ResultLine* before, int oldCount, const ResultLine* oldLast) {
    // The changed line is the caret's line, or the last line when there is no editor. The notice
    // reports -1 when there is nothing to say, and in that case the description stays as it was.
    const int caretLine = editor_ ? editor_->textCursor().blockNumber() : -1;
    const QString said =
        ResultAnnouncement(before, static_cast<std::size_t>(oldCount), oldLast, lines_, caretLine, spoken_);
    int changed = caretLine;
    if (caretLine < 0) changed = lineCount() - 1;
    NotifyResultLinesChanged(this, oldCount, said.isEmpty() ? -1 : changed);
    if (said.isEmpty()) return;
    announcement_ = said;
    // The description of the control the user is in changes: read out politely, without moving
    // the focus, and only for the line the user is on.
    if (announceTo_) announceTo_->setAccessibleDescription(said);
}

} // namespace quillmox
