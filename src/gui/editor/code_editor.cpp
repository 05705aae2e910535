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
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace quillmox {

// Draws the styles of the editor's buffer onto each block.
class TStyleHighlighter : public QSyntaxHighlighter {
public:
    TStyleHighlighter(CodeEditor* edit) : QSyntaxHighlighter(edit->document()), edit_(edit) {}

protected:
    void highlightBlock(const QString& text) override {
        const auto& styles = edit_->styles_;
        const qsizetype base = currentBlock().position();
        const qsizetype n = std::min<qsizetype>(text.size(), static_cast<qsizetype>(styles.size()) - base);
        qsizetype i = 0;
        while (i < n) {
            const std::uint8_t style = styles[static_cast<std::size_t>(base + i)];
            qsizetype j = i + 1;
            while (j < n && styles[static_cast<std::size_t>(base + j)] == style)
                ++j;
            if (style != 0 && style < kTextStyleCount)
                setFormat(static_cast<int>(i), static_cast<int>(j - i), edit_->formatOf(style));
            i = j;
        }
    }

private:
    CodeEditor* edit_;
};

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(static_cast<int>(timerInterval_));
    connect(&timer_, &QTimer::timeout, this, &CodeEditor::DoColorize);
    styles_.assign(static_cast<std::size_t>(document()->characterCount()), 0);
    // Connected before the highlighter exists, so the buffer is moved before blocks are redrawn.
    connect(document(), &QTextDocument::contentsChange, this, &CodeEditor::documentContentsChange);
    highlighter_ = new TStyleHighlighter(this);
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
    colorizing_ = true;
    highlighter_->rehighlight();
    colorizing_ = false;
    RefreshScrollRange();
}

int CodeEditor::styleAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= styles_.size()) return 0;
    return styles_[static_cast<std::size_t>(position)];
}

bool CodeEditor::hasColorizeHandler() const {
    static const QMetaMethod signal = QMetaMethod::fromSignal(&CodeEditor::OnColorize);
    return isSignalConnected(signal);
}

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
    const QString text = doc->toPlainText();
    StyleBuffer buffer(text, delimiters_);
    colorizing_ = true;
    pass_ = &buffer;
    if (!text.isEmpty()) {
        // A failing colouring handler leaves the text with the styles given so far; the fault
        // is logged, never passed on into Qt's event loop.
        try {
            emit OnColorize(this);
        } catch (const std::exception& e) {
            qWarning("Colouring the editor failed: %s", e.what());
        } catch (...) {
            qWarning("Colouring the editor failed");
        }
    }
    pass_ = nullptr;
    std::vector<std::uint8_t> fresh = buffer.takeStyles();
    fresh.resize(static_cast<std::size_t>(doc->characterCount()), 0);
    styles_.swap(fresh);
    // Redraw only the blocks whose styles changed.
    bool redrawn = false;
    const std::vector<std::uint8_t>& old = fresh;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const std::size_t from = static_cast<std::size_t>(block.position());
        const std::size_t to = std::min(from + static_cast<std::size_t>(block.length()), styles_.size());
        if (old.size() < to || !std::equal(styles_.begin() + static_cast<std::ptrdiff_t>(from),
                                           styles_.begin() + static_cast<std::ptrdiff_t>(to),
                                           old.begin() + static_cast<std::ptrdiff_t>(from))) {
            highlighter_->rehighlightBlock(block);
            redrawn = true;
        }
    }
    colorizing_ = false;
    mergeBarrier_ = true;
    if (redrawn) RefreshScrollRange();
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
