// The colouring editor: the timer, the pass over a style buffer, highlighting that follows edits,
// undo steps that end at each pass, and plain-text paste.
#include "gui/editor/code_editor.h"

#include "gui/editor/bracket_fix.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

namespace quillmox {

namespace {

// The mark of a line that holds its styles as drawn formats; counts the marked lines.
class DrawnMark final : public QTextBlockUserData {
public:
    explicit DrawnMark(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~DrawnMark() override { --*count_; }

private:
    std::shared_ptr<int> count_;
};

// Lines drawn above and below the view.
constexpr int kDrawMargin = 60;
// More lines drawn than this: those far from the view are erased.
constexpr int kLinesDrawnAtMost = 2000;

} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(static_cast<int>(timerInterval_));
    connect(&timer_, &QTimer::timeout, this, &CodeEditor::DoColorize);
    styles_.assign(static_cast<std::size_t>(document()->characterCount()), 0);
    connect(document(), &QTextDocument::contentsChange, this, &CodeEditor::documentContentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &CodeEditor::documentTextChanged);
    setStyleSheetStyles(TextStyles());
    // Every scroll, edit and relayout of the lines in view passes through updateRequest.
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::LinesMoved);
}

CodeEditor::~CodeEditor() = default;

void CodeEditor::setBracketFixText(const QString& text) {
    if (bracketFix_ == nullptr)
        bracketFix_ = InstallBracketFix(*this, text);
    else
        bracketFix_->setText(text);
}

void CodeEditor::AddContextEntries(QMenu* menu, const QPoint& at) {
    if (menu != nullptr && bracketFix_ != nullptr) AddBracketFixEntry(*menu, *this, *bracketFix_, cursorForPosition(at));
}

void CodeEditor::setTimerInterval(unsigned milliseconds) {
    milliseconds = std::max(milliseconds, 20u);
    if (milliseconds == timerInterval_) return;
    timerInterval_ = milliseconds;
    timer_.setInterval(static_cast<int>(milliseconds));
}

void CodeEditor::setStyleSheetStyles(const TextStyles& styles) {
    for (int i = 0; i < kTextStyleCount; ++i)
        formats_[static_cast<std::size_t>(i)] = styles.charFormat(i);
    setFont(styles.font(kNormalText));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, styles.windowQColor());
    pal.setColor(QPalette::Text, styles.textColor(kNormalText));
    setPalette(pal);
    viewport()->setPalette(pal); // the viewport paints the background and may hold an older palette
    minLineHeight_ = QFontMetricsF(font()).lineSpacing();
    for (int i = 0; i < kTextStyleCount; ++i)
        minLineHeight_ = std::min(minLineHeight_, QFontMetricsF(styles.font(i)).lineSpacing());
    RedrawAll();
    RefreshScrollRange();
}

bool CodeEditor::IsDrawn(int blockNumber) const {
    const QTextBlock block = document()->findBlockByNumber(blockNumber);
    return block.isValid() && block.userData() != nullptr;
}

CodeEditor::DrawnRange CodeEditor::NearView() const {
    const int first = std::max(firstVisibleBlock().blockNumber(), 0);
    const int inView = static_cast<int>(viewport()->height() / std::max(minLineHeight_, 1.0)) + 1;
    return {first - kDrawMargin, first + inView + kDrawMargin};
}

void CodeEditor::DrawLine(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    const QList<QTextLayout::FormatRange> old = layout->formats();
    QList<QTextLayout::FormatRange> ranges;
    // The input method's text being composed keeps its own formats; the styles go around it.
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = static_cast<int>(layout->preeditAreaText().size());
    if (preeditLength != 0)
        for (const QTextLayout::FormatRange& range : old)
            if (range.start >= preeditStart && range.start + range.length <= preeditStart + preeditLength)
                ranges << range;
    const qsizetype base = block.position();
    const qsizetype n = std::min<qsizetype>(block.length() - 1, static_cast<qsizetype>(styles_.size()) - base);
    qsizetype i = 0;
    while (i < n) {
        const std::uint8_t style = styles_[static_cast<std::size_t>(base + i)];
        qsizetype j = i + 1;
        while (j < n && styles_[static_cast<std::size_t>(base + j)] == style)
            ++j;
        if (style != 0 && style < kTextStyleCount) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(i);
            range.length = static_cast<int>(j - i);
            range.format = formatOf(style);
            if (preeditLength != 0) {
                if (range.start >= preeditStart)
                    range.start += preeditLength;
                else if (range.start + range.length >= preeditStart)
                    range.length += preeditLength;
            }
            ranges << range;
        }
        i = j;
    }
    if (ranges != old) {
        layout->setFormats(ranges);
        document()->markContentsDirty(block.position(), block.length());
    }
    if (block.userData() == nullptr) QTextBlock(block).setUserData(new DrawnMark(drawnCount_));
}

void CodeEditor::EraseLine(const QTextBlock& block) {
    if (block.userData() == nullptr) return;
    QTextLayout* layout = block.layout();
    if (!layout->formats().isEmpty() && layout->preeditAreaText().isEmpty()) {
        layout->clearFormats();
        document()->markContentsDirty(block.position(), block.length());
    }
    QTextBlock(block).setUserData(nullptr);
}

void CodeEditor::RedrawLine(const QTextBlock& block, const DrawnRange& near) {
    const int number = block.blockNumber();
    if (number >= near.first && number <= near.last)
        DrawLine(block);
    else
        EraseLine(block);
}

void CodeEditor::DrawNearView() {
    if (drawing_) return;
    QScopedValueRollback<bool> drawing(drawing_, true);
    QScopedValueRollback<bool> colouring(colorizing_, true);
    const DrawnRange near = NearView();
    if (*drawnCount_ > kLinesDrawnAtMost) {
        int number = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++number)
            if (block.userData() != nullptr && (number < near.first || number > near.last)) EraseLine(block);
    }
    QTextBlock block = document()->findBlockByNumber(std::max(near.first, 0));
    for (int number = std::max(near.first, 0); block.isValid() && number <= near.last; block = block.next(), ++number)
        if (block.userData() == nullptr) DrawLine(block);
}

void CodeEditor::RedrawAll() {
    QScopedValueRollback<bool> drawing(drawing_, true);
    QScopedValueRollback<bool> colouring(colorizing_, true);
    const DrawnRange near = NearView();
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++number) {
        if (number >= near.first && number <= near.last)
            DrawLine(block);
        else
            EraseLine(block);
    }
}

void CodeEditor::paintEvent(QPaintEvent* event) {
    // Lines that scrolling, an edit elsewhere or a new size brought into view get their styles
    // before they are painted.
    DrawNearView();
    QPlainTextEdit::paintEvent(event);
}

int CodeEditor::styleAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= styles_.size()) return 0;
    return styles_[static_cast<std::size_t>(position)];
}

bool CodeEditor::hasColorizeHandler() const {
    static const QMetaMethod signal = QMetaMethod::fromSignal(&CodeEditor::OnColorize);
    return isSignalConnected(signal);
}

namespace {

constexpr int kAskedBit = 1 << 30;
constexpr int kStatesMask = kAskedBit - 1;
// More changed lines than this are coloured with the whole text.
constexpr int kLinesColouredOneByOne = 2000;

// Characters the whole text shows otherwise than its lines do (as line breaks): a line with one
// is coloured with the whole text.
bool HasHiddenBreak(const QString& line) {
    for (QChar c : line)
        if (c == QChar::LineSeparator || c == QLatin1Char('\r') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            return true;
    return false;
}

bool HasAnyOf(const QString& line, const QString& characters) {
    for (QChar c : line) {
        const QChar upper = c.unicode() < 128 ? QChar(QLatin1Char(char(c.unicode() >= 'a' && c.unicode() <= 'z'
                                                                           ? c.unicode() - 32
                                                                           : c.unicode())))
                                              : c.toUpper();
        if (characters.contains(upper)) return true;
    }
    return false;
}

} // namespace

void CodeEditor::documentContentsChange(int position, int removed, int added) {
    if (colorizing_) return;
    // Keep the buffer aligned with the text: new characters take the style before them, as typed
    // text does in a rich editor, until the next pass colours them properly.
    const std::size_t pos = std::min(static_cast<std::size_t>(std::max(position, 0)), styles_.size());
    const std::size_t gone = std::min(static_cast<std::size_t>(std::max(removed, 0)), styles_.size() - pos);
    styles_.erase(styles_.begin() + static_cast<std::ptrdiff_t>(pos),
                  styles_.begin() + static_cast<std::ptrdiff_t>(pos + gone));
    const std::uint8_t fill = pos > 0 && pos - 1 < styles_.size() ? styles_[pos - 1] : 0;
    styles_.insert(styles_.begin() + static_cast<std::ptrdiff_t>(pos),
                   static_cast<std::size_t>(std::max(added, 0)), fill);
    styles_.resize(static_cast<std::size_t>(document()->characterCount()), 0);
    // The lines the next pass colours.
    const int from = std::max(position, 0);
    const int to = std::min(from + std::max(added, 0), document()->characterCount() - 1);
    if (!edited_) {
        editedFrom_ = QTextCursor(document());
        editedTo_ = QTextCursor(document());
        editedFrom_.setPosition(from);
        editedTo_.setPosition(to);
        edited_ = true;
    } else {
        if (from < editedFrom_.position()) editedFrom_.setPosition(from);
        if (to > editedTo_.position()) editedTo_.setPosition(to);
    }
    for (std::size_t i = 0; i < lookedPast_.size(); ++i) {
        const QTextBlock block = lookedPast_[i].block();
        if (!lookedPast_[i].isNull() && block.isValid() && from >= block.position() + block.length() - 1)
            lookedPastEdited_[i] = true;
    }
    // The changed lines show their shifted styles at once (near the view; elsewhere their old
    // formats go and they are drawn when they come into view).
    const QTextBlock first = document()->findBlock(from);
    {
        QScopedValueRollback<bool> drawing(drawing_, true);
        const QTextBlock last = document()->findBlock(from + std::max(added, 0) + (removed > 0 ? 1 : 0));
        const int end = last.isValid() ? last.position() + last.length() : document()->characterCount();
        const DrawnRange near = NearView();
        int number = first.blockNumber();
        for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next(), ++number) {
            if (number >= near.first && number <= near.last)
                DrawLine(block);
            else
                EraseLine(block);
        }
    }
    emit Edited(first.blockNumber());
}

void CodeEditor::documentTextChanged() {
    timer_.stop();
    if (colorizing_) return;
    emit Changed();
    if (hasColorizeHandler()) timer_.start();
}

void CodeEditor::DoColorize() {
    timer_.stop();
    if (!hasColorizeHandler()) return;
    QTextDocument* doc = document();
    ColouringPlan plan;
    colorizing_ = true;
    if (!doc->isEmpty()) {
        // The handler names its operations; a failing one leaves the text with the operations
        // named so far. The fault is logged, never passed on into Qt's event loop.
        pass_ = &plan;
        try {
            emit OnColorize(this);
        } catch (const std::exception& e) {
            qWarning("Colouring the editor failed: %s", e.what());
        } catch (...) {
            qWarning("Colouring the editor failed");
        }
        pass_ = nullptr;
    }
    const bool samePlan = planKnown_ && plan == plan_;
    plan_ = std::move(plan);
    planKnown_ = true;
    bool redrawn = false;
    linesColouredLast_ = 0;
    bool oneByOne = samePlan && plan_.lineByLine() && !doc->isEmpty();
    if (oneByOne && edited_) {
        const int lines = editedTo_.block().blockNumber() - editedFrom_.block().blockNumber();
        oneByOne = lines <= kLinesColouredOneByOne;
    }
    if (!oneByOne || !ColourChangedLines(redrawn)) redrawn = ColourWholeText() || redrawn;
    edited_ = false;
    colorizing_ = false;
    mergeBarrier_ = true;
    if (redrawn) RefreshScrollRange();
}

bool CodeEditor::ColourWholeText() {
    QTextDocument* doc = document();
    const QString text = doc->toPlainText();
    StyleBuffer buffer(text, delimiters_);
    plan_.applyTo(buffer);
    std::vector<std::uint8_t> fresh = buffer.takeStyles();
    fresh.resize(static_cast<std::size_t>(doc->characterCount()), 0);
    styles_.swap(fresh);
    const std::vector<std::uint8_t>& old = fresh;
    // The range states at each line's start, for the next pass that colours only some lines.
    const bool lineByLine = plan_.lineByLine();
    const auto& stops = buffer.rangeStops();
    std::vector<std::pair<int, qsizetype>> looked = buffer.lookedPastLine();
    std::sort(looked.begin(), looked.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    std::size_t nextLooked = 0;
    lookedPast_.assign(stops.size(), QTextCursor());
    lookedPastEdited_.assign(stops.size(), false);
    // Redraw only the blocks whose styles changed (near the view; the others are drawn when they
    // come into view).
    bool changed = false;
    const DrawnRange near = NearView();
    int number = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++number) {
        const std::size_t from = static_cast<std::size_t>(block.position());
        const std::size_t to = std::min(from + static_cast<std::size_t>(block.length()), styles_.size());
        if (old.size() < to || !std::equal(styles_.begin() + static_cast<std::ptrdiff_t>(from),
                                           styles_.begin() + static_cast<std::ptrdiff_t>(to),
                                           old.begin() + static_cast<std::ptrdiff_t>(from))) {
            changed = true;
            if (number >= near.first && number <= near.last)
                DrawLine(block);
            else
                EraseLine(block);
        }
        if (!lineByLine) {
            block.setUserState(-1);
            continue;
        }
        const qsizetype start = block.position();
        RangeStates states = 0;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const unsigned state = stops[i].open < 0 || start <= stops[i].open ? 0 : start <= stops[i].close ? 1 : 2;
            states |= state << (2 * i);
        }
        bool asked = false;
        const qsizetype end = start + block.length();
        for (; nextLooked < looked.size() && looked[nextLooked].second < end; ++nextLooked) {
            asked = true;
            QTextCursor& first = lookedPast_[static_cast<std::size_t>(looked[nextLooked].first)];
            if (first.isNull()) {
                first = QTextCursor(doc);
                first.setPosition(static_cast<int>(start));
            }
        }
        block.setUserState(static_cast<int>(states) | (asked ? kAskedBit : 0));
    }
    return changed;
}

RangeStates CodeEditor::ColourLine(const QTextBlock& block, RangeStates entry, bool& redrawn) {
    QString text = block.text();
    text.replace(QChar::Nbsp, QLatin1Char(' ')); // as the whole text shows it
    const int end = block.position() + block.length();
    LineContext context;
    context.states = entry;
    context.occursAfter = [this, end](QChar c) {
        // The passes compare with the upper-cased text, in which a lower-case letter never occurs.
        if (c != c.toUpper()) return false;
        return end < document()->characterCount() && !document()->find(QString(c), end).isNull();
    };
    StyleBuffer buffer(text, delimiters_, context);
    plan_.applyTo(buffer);
    std::vector<std::uint8_t> line = buffer.takeStyles();
    line.push_back(0); // the line break
    const std::size_t from = static_cast<std::size_t>(block.position());
    if (from + line.size() <= styles_.size() &&
        !std::equal(line.begin(), line.end(), styles_.begin() + static_cast<std::ptrdiff_t>(from))) {
        std::copy(line.begin(), line.end(), styles_.begin() + static_cast<std::ptrdiff_t>(from));
        RedrawLine(block, NearView());
        redrawn = true;
    }
    QTextBlock stored = block;
    stored.setUserState(static_cast<int>(entry) | (context.askedAfter ? kAskedBit : 0));
    for (std::size_t i = 0; i < lookedPast_.size(); ++i) {
        QTextCursor& first = lookedPast_[i];
        const bool asked = context.askedAfter & (1u << i);
        if (asked && (first.isNull() || block.position() < first.position())) {
            first = QTextCursor(document());
            first.setPosition(block.position());
        } else if (!asked && !first.isNull() && first.block() == block) {
            // The first line that looked past itself no longer does: the next marked line takes
            // its place (a line marked for another range only costs one more line coloured).
            first = QTextCursor();
            for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
                if (next.userState() >= 0 && (next.userState() & kAskedBit)) {
                    first = QTextCursor(document());
                    first.setPosition(next.position());
                    break;
                }
            }
        }
    }
    ++linesColouredLast_;
    return context.states;
}

bool CodeEditor::ColourChangedLines(bool& redrawn) {
    // Where colouring starts: the edited lines, and the lines whose ranges looked past
    // themselves for a close when the text after them changed.
    std::vector<QTextBlock> starts;
    for (std::size_t i = 0; i < lookedPast_.size(); ++i)
        if (lookedPastEdited_[i] && !lookedPast_[i].isNull()) starts.push_back(lookedPast_[i].block());
    lookedPastEdited_.assign(lookedPast_.size(), false);
    const int editedFrom = edited_ ? editedFrom_.block().position() : -1;
    const int editedTo = edited_ ? editedTo_.block().position() : -1;
    if (edited_) starts.push_back(editedFrom_.block());
    std::sort(starts.begin(), starts.end(),
              [](const QTextBlock& a, const QTextBlock& b) { return a.position() < b.position(); });
    int colouredTo = -1; // blocks before this position are done
    for (QTextBlock start : starts) {
        if (!start.isValid() || start.position() < colouredTo) continue;
        // Back to a line whose starting states are known: an edited line may hold the states of
        // a line merged into it, and a new line has none yet.
        if (start.previous().isValid() && start.position() >= editedFrom && start.position() <= editedTo)
            start = start.previous();
        while (start.userState() < 0 && start.previous().isValid())
            start = start.previous();
        RangeStates entry = start.previous().isValid() ? RangeStates(start.userState() & kStatesMask) : 0;
        for (QTextBlock block = start; block.isValid(); block = block.next()) {
            const int position = block.position();
            const bool edited = position >= editedFrom && position <= editedTo;
            const int stored = block.userState();
            if (block != start && !edited && stored >= 0 && RangeStates(stored & kStatesMask) == entry) break;
            const QString text = block.text();
            if (HasHiddenBreak(text)) return false;
            if (!edited && block != start && stored >= 0 && !(stored & kAskedBit) &&
                !HasAnyOf(text, plan_.rangeCharacters())) {
                // No range opens or closes here: only the states it passes on change.
                block.setUserState(static_cast<int>(entry));
            } else {
                entry = ColourLine(block, entry, redrawn);
            }
            colouredTo = position + block.length();
        }
    }
    return true;
}

void CodeEditor::RefreshScrollRange() {
    // The editor measures its scroll range in lines when the document's size changes; a style
    // that makes lines taller or shorter changes no size, so the range is measured again here
    // (toggling the option is the one public way to do it) and the last line stays reachable.
    const bool center = centerOnScroll();
    setCenterOnScroll(!center);
    setCenterOnScroll(center);
}

void CodeEditor::Undo() {
    undo();
}

std::vector<qreal> CodeEditor::LineHeights() const {
    std::vector<qreal> heights;
    QTextDocument* doc = document();
    heights.reserve(static_cast<std::size_t>(doc->blockCount()));
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        qreal h = layout->blockBoundingRect(block).height();
        if (!block.next().isValid()) h -= doc->documentMargin();
        heights.push_back(h);
    }
    return heights;
}

qreal CodeEditor::BlockTop(int blockNumber) const {
    const QTextBlock block = document()->findBlockByNumber(blockNumber);
    if (!block.isValid()) return 0;
    return blockBoundingGeometry(block).translated(contentOffset()).top();
}

std::vector<CodeEditor::VisibleLine> CodeEditor::VisibleLines() const {
    std::vector<VisibleLine> lines;
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid()) return lines;
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const qreal bottom = viewport()->height();
    const qreal ascent = QFontMetricsF(font()).ascent();
    while (block.isValid() && top <= bottom) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible()) {
            const QTextLayout* layout = block.layout();
            qreal baseline = top + ascent;
            if (layout && layout->lineCount() > 0) {
                const QTextLine first = layout->lineAt(0);
                baseline = top + layout->position().y() + first.y() + first.ascent();
            }
            lines.push_back({block.blockNumber(), top, height, baseline});
        }
        top += height;
        block = block.next();
    }
    return lines;
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    emit LinesMoved();
}

void CodeEditor::ColorizeWord(const QString& word, int style) {
    if (pass_) pass_->ColorizeWord(word, style);
}

void CodeEditor::ColorizeText(const QString& text, int style) {
    if (pass_) pass_->ColorizeText(text, style);
}

void CodeEditor::ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                               int delimiterStyle) {
    if (pass_) pass_->ColorizeRange(open, close, multiLine, contentStyle, delimiterStyle);
}

void CodeEditor::ColorizeExponents(int style) {
    if (pass_) pass_->ColorizeExponents(style);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit OverwriteModeChanged(overwriteMode());
        event->accept();
        return;
    }
    if (!mergeBarrier_) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // The first edit after a colouring pass opens an undo step of its own, so one Undo takes back
    // what was typed since the last pause.
    const int revision = document()->revision();
    QTextCursor block(document());
    block.beginEditBlock();
    QPlainTextEdit::keyPressEvent(event);
    block.endEditBlock();
    if (document()->revision() != revision) mergeBarrier_ = false;
}

bool CodeEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    mergeBarrier_ = true;
    ensureCursorVisible();
}

} // namespace quillmox
