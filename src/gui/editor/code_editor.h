// CodeEditor: the plain-text editor that colours its text a moment after the user
// pauses. Colours are drawn as highlighting, so they never enter the undo history nor mark the
// text modified; pasting inserts plain text only.
#pragma once

#include "gui/editor/colourer.h"
#include "gui/editor/text_styles.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include <array>
#include <cstdint>
#include <vector>

class QSyntaxHighlighter;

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

    // Runs the colouring pass now (the timer calls it after a pause).
    void DoColorize();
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

    // The format drawn for a style number (used by the highlighting).
    const QTextCharFormat& formatOf(int style) const { return formats_[static_cast<std::size_t>(style)]; }

signals:
    // The text is to be coloured; without a connection no pass ever runs.
    void OnColorize(quillmox::CodeEditor* sender);
    // The text changed by an edit of the user or the program (never by colouring).
    void Changed();
    // Insert toggled the overwrite mode.
    void OverwriteModeChanged(bool overwrite);
    void LinesMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void documentContentsChange(int position, int removed, int added);
    void documentTextChanged();
    bool hasColorizeHandler() const;
    void RefreshScrollRange();

    QTimer timer_;
    unsigned timerInterval_ = 100;
    QString delimiters_ = QStringLiteral(" .;,:(){}\"/\\<>!?[]+-*=");
    bool colorizing_ = false;
    bool mergeBarrier_ = false; // the next edit starts a new undo step
    StyleBuffer* pass_ = nullptr;
    std::vector<std::uint8_t> styles_; // one per document position, the final separator included
    std::array<QTextCharFormat, kTextStyleCount> formats_;
    QSyntaxHighlighter* highlighter_ = nullptr;
    QAction* bracketFix_ = nullptr;

    friend class TStyleHighlighter;
};

} // namespace quillmox
