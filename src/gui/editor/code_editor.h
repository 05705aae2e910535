// CodeEditor: the plain-text editor that colours its text a moment after the user
// pauses. Colours are drawn as highlighting, so they never enter the undo history nor mark the
// text modified; pasting inserts plain text only.
#pragma once

#include "gui/editor/colourer.h"
#include "gui/editor/text_styles.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTextBlock;

namespace quillmox {

class CodeEditor : public QPlainTextEdit, public ColouringSurface {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    // Milliseconds between the last change and the colouring pass; values below 20 become 20.
    unsigned TimerInterval() const { return timerInterval_; }
    void setTimerInterval(unsigned milliseconds);

    // Characters that end a word for ColorizeWord.
    const QString& Delimiters() const { return delimiters_; }
    void setDelimiters(const QString& delimiters) { delimiters_ = delimiters; }

    // True while a colouring pass runs.
    bool Colorizing() const { return colorizing_; }
    // True while a colouring pass is waiting for its timer.
    bool ColorizePending() const { return timer_.isActive(); }

    // Takes the fonts and colours of the style sheet and draws the text with them.
    void setStyleSheetStyles(const TextStyles& styles);

    // The style number of a character position (as the last pass and later edits left it).
    int styleAt(int position) const;

    // Runs the colouring pass now (the timer calls it after a pause). The handler is asked once
    // for its operations; they are applied to the lines changed since the last pass and to the
    // lines after them whose ranges start differently, or to the whole text when the handler's
    // operations changed or most of it is new.
    void DoColorize();
    // Lines coloured one by one in the last pass (0 when the whole text was coloured).
    int LinesColouredLast() const { return linesColouredLast_; }
    // Takes back the user's last edit; colouring is never part of the history.
    void Undo();

    // The colourer's operations; they work only while OnColorize is being handled.
    void ColorizeWord(const QString& word, int style) override;
    void ColorizeText(const QString& text, int style) override;
    void ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                       int delimiterStyle) override;
    void ColorizeExponents(int style) override;

    // The quick fix that brackets the arithmetic next to a comparison (Ctrl+.), captioned text.
    void setBracketFixText(const QString& text);
    // Adds the editor's own entries (the quick fix of the line at `at`) to a context menu.
    Q_INVOKABLE void AddContextEntries(QMenu* menu, const QPoint& at);

    // Height of each line (block) of the text, in order.
    std::vector<qreal> LineHeights() const;
    // Top of a line in the viewport's coordinates.
    qreal BlockTop(int blockNumber) const;
    // The lines in view: number, top and height in the viewport's coordinates, and the baseline
    // of their first line of text.
    struct VisibleLine {
        int number;
        qreal top;
        qreal height;
        qreal baseline;
    };
    std::vector<VisibleLine> VisibleLines() const;
    // The lines in view changed place or text (scrolling of any kind, edits, a new font or size).
    // Emitted after the editor laid them out anew.

    // The format drawn for a style number.
    const QTextCharFormat& formatOf(int style) const { return formats_[static_cast<std::size_t>(style)]; }
    // Lines that hold their styles as drawn formats: those in view and some around them, and
    // those shown since (until they are many). The others get theirs when they come into view.
    int LinesDrawn() const { return *drawnCount_; }
    // True when a line holds its styles as drawn formats.
    bool IsDrawn(int blockNumber) const;

signals:
    // The text is to be coloured; without a connection no pass ever runs.
    void OnColorize(quillmox::CodeEditor* sender);
    // The text changed by an edit of the user or the program (never by colouring).
    void Changed();
    // Lines from `firstLine` (0-based) on changed, by an edit of the user or the program; sent
    // for each change, before Changed.
    void Edited(int firstLine);
    // Insert toggled the overwrite mode.
    void OverwriteModeChanged(bool overwrite);
    void LinesMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void documentContentsChange(int position, int removed, int added);
    void documentTextChanged();
    bool hasColorizeHandler() const;
    void RefreshScrollRange();
    // Colours the whole text with plan_; true when a block's styles changed.
    bool ColourWholeText();
    // Colours the changed lines and those whose ranges start differently now; false when a line
    // cannot be coloured on its own (the whole text is then coloured).
    bool ColourChangedLines(bool& redrawn);
    // Colours one line that starts with `entry`; returns the states at its end.
    RangeStates ColourLine(const QTextBlock& block, RangeStates entry, bool& redrawn);

    // Drawing the styles. Only lines near the view hold formats (each a text layout with its
    // ranges); the others are drawn when scrolling brings them near.
    struct DrawnRange {
        int first;
        int last;
    };
    // The lines in view with a margin around them.
    DrawnRange NearView() const;
    // Gives a line the formats of its styles in the buffer (and its mark).
    void DrawLine(const QTextBlock& block);
    // Takes a line's formats away (and its mark).
    void EraseLine(const QTextBlock& block);
    // A line whose styles or text changed: drawn when near the view, otherwise its old formats
    // (if any) go.
    void RedrawLine(const QTextBlock& block, const DrawnRange& near);
    // Draws the lines near the view that are not drawn; with many lines drawn, those far away are
    // erased first.
    void DrawNearView();
    // Draws every line near the view again and erases the others (new formats).
    void RedrawAll();

    QTimer timer_;
    unsigned timerInterval_ = 100;
    QString delimiters_ = QStringLiteral(" .;,:(){}\"/\\<>!?[]+-*=");
    bool colorizing_ = false;
    bool mergeBarrier_ = false; // the next edit starts a new undo step
    ColouringSurface* pass_ = nullptr;
    // Line-by-line colouring: each block's user state holds the range states at its start (and
    // a mark when its ranges looked past it for a close); -1 where not known.
    ColouringPlan plan_;
    bool planKnown_ = false;
    bool edited_ = false;       // something changed since the last pass, from editedFrom_ to editedTo_
    QTextCursor editedFrom_;    // positions that move with the text
    QTextCursor editedTo_;
    // Per range operation, the first line whose range looked past it for a close (its styles
    // change when a close is typed or removed anywhere after it), and whether the text after it
    // changed since.
    std::vector<QTextCursor> lookedPast_;
    std::vector<bool> lookedPastEdited_;
    int linesColouredLast_ = 0;
    std::vector<std::uint8_t> styles_; // one per document position, the final separator included
    std::array<QTextCharFormat, kTextStyleCount> formats_;
    std::shared_ptr<int> drawnCount_ = std::make_shared<int>(0); // lines with a drawn mark
    qreal minLineHeight_ = 1;                                     // of the fonts the styles use
    bool drawing_ = false;
    QAction* bracketFix_ = nullptr;
};

} // namespace quillmox
