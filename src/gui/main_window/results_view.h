// The results view and the ResultsPane that a run writes to: the run records its calls on
// the worker thread and the window replays them into the pane on its own thread.
#pragma once

#include "gui/editor/text_styles.h"
#include "gui/main_window/results_accessibility.h"
#include "quillmox/core.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

class QMimeData;

namespace quillmox {

class CodeEditor;

// One line of the results pane.
struct ResultLine {
    QString text;
    int style = kNormalText;
    QString hint; // shown when the mouse rests on the line (the full text of an error)
    bool separator = false;
    // The editor line the result was computed from (calculator mode); a line whose text differs
    // now shows a stale result.
    QString source;
    bool hasSource = false;
    // The value the text shows (a calculator result), kept so a change of the base or the
    // decimals shows it again at once; its text is this line's own copy.
    Value value;
    bool hasValue = false;
    // A live run stopped before this line: it waits for Enter and shows a muted mark.
    bool waiting = false;
    // The line was refused or failed: it shows the error mark before its message.
    bool error = false;
};

// Records what a run writes. Safe to fill from the worker thread and read once the run ended.
class RecordedRun final : public ResultsPane {
public:
    void clear() override;
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string& text, int style, bool continueParagraph) override;
    void appendResult(const std::string& text, int style, bool continueParagraph,
                      const Value& value) override;
    void appendSeparator() override;
    void appendMultiline(const std::vector<std::string>& lines) override;
    void reportRunError(const std::string& text, int editorLine) override;
    bool continuesAfterRefusal() const override { return true; }
    void reportCompileError(const std::string& text, int editorLine) override;
    void waitForEnterFrom(int editorLine) override { waitingFrom_ = editorLine; }
    bool wantsVariables() const override { return true; }
    void takeVariables(std::vector<std::pair<std::string, Value>> variables) override {
        variables_ = std::move(variables);
    }
    // The variables of the main text when the run ended, sorted by name.
    const std::vector<std::pair<std::string, Value>>& variables() const { return variables_; }
    // A refused or failed line: its message (cp1251) and 0-based editor line (-1: program mode).
    struct RunError {
        std::string text;
        int editorLine;
    };
    // Every refusal and failure the run reported, in the order reported.
    const std::vector<RunError>& errors() const { return errors_; }
    // A live run: the first line left waiting for Enter, or -1.
    int waitingFrom() const { return waitingFrom_; }

    // Applies the recorded calls to the lines a pane showed before the run. A run-time error is
    // shown on its own line instead of that line's result (which would repeat an older value);
    // in program mode it follows the output. After a live run that stopped early, the lines from
    // there to editorLineCount wait for Enter. A run that started at editor line `firstLine`
    // (from a checkpoint) applies to `lines` holding the lines from there on.
    void applyTo(std::vector<ResultLine>& lines, int editorLineCount = 0, int firstLine = 0) const;
    bool touched() const { return touched_; }

private:
    struct Op {
        enum Kind { Clear, Line, Separator, Multiline } kind;
        std::string text;
        int style = 0;
        bool continueParagraph = false;
        std::vector<std::string> lines;
        Value value;
        bool hasValue = false;
    };
    std::vector<Op> ops_;
    std::vector<RunError> errors_;
    std::vector<std::pair<std::string, Value>> variables_;
    int waitingFrom_ = -1;
    bool touched_ = false;
};

// The read-only results pane. In calculator mode it follows a CodeEditor: every result is drawn
// on the baseline of its editor line as the editor lays that line out at this moment, so results
// stay level with their lines whatever the fonts, the scrolling or the number of lines, and the
// pane scrolls only through the editor. Otherwise (program output) the lines are laid out one
// under the other and the pane scrolls by itself.
class ResultsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultsView(QWidget* parent = nullptr);

    void setStyleSheetStyles(const TextStyles& styles);
    // The editor whose lines the results follow; nullptr lays them out by themselves.
    void followEditor(CodeEditor* editor);
    CodeEditor* followedEditor() const { return editor_; }

    const std::vector<ResultLine>& lines() const { return lines_; }
    void setLines(std::vector<ResultLine> lines);
    // Keeps the lines above `first` and shows `tail` from there on (a run that started there).
    void replaceLinesFrom(int first, std::vector<ResultLine> tail);
    void clearLines();
    // Shows every line that keeps its value again in a base (10, 16, 8 or 2) and a number of
    // decimals, without evaluating anything.
    void showValuesAgain(int resultBase, int decimals, char thousandsSeparator);

    // Number of lines and the text and style of one, as shown.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    QString lineText(int i) const;
    int lineStyle(int i) const;
    // True when the editor line of a result changed since the result was computed: it is drawn
    // greyed until the next evaluation.
    bool isStale(int i) const;
    // True when a live run left the line for Enter (it shows the muted mark).
    bool isWaiting(int i) const;
    // True when the line shows an error (refused or failed), drawn after the error mark.
    bool isError(int i) const;
    // Where a line is drawn, in the viewport's coordinates (empty when it is not in view), and
    // the baseline of its text.
    QRectF lineRect(int i) const;
    qreal lineBaseline(int i) const;
    // The line under a point of the viewport, or -1.
    int lineAt(QPoint viewportPoint) const;
    // What the context menu copies: the result, and the editor line with its result.
    QString resultToCopy(int i) const;
    QString lineWithResultToCopy(int i) const;
    // The line the last click or the context menu chose, or -1.
    int currentLine() const { return currentLine_; }
    void setCurrentLine(int line);
    // The caption of the two copy commands, in the interface language.
    void setCopyCaptions(const QString& copyResult, const QString& copyLineWithResult);
    // What dragging a result carries to another application: its text; null for no result.
    QMimeData* dragData(int i) const;
    // The hint of a line that waits for Enter, in the interface language.
    void setWaitingHint(const QString& hint) { waitingHint_ = hint; }
    QString waitingHint() const { return waitingHint_; }
    // What a screen reader says of the lines, in the interface language.
    void setSpokenTexts(const ResultsSpokenTexts& texts) { spoken_ = texts; }
    const ResultsSpokenTexts& spokenTexts() const { return spoken_; }
    // The control whose accessible description says what changed when the lines change (the
    // editor, where the focus is while typing), with its description when nothing has changed yet.
    void setAnnouncementTarget(QWidget* target, const QString& restingDescription);
    QString lastAnnouncement() const { return announcement_; }

signals:
    // A result that keeps its value was clicked with the left button (the inspector opens).
    void ValueClicked(int line, QPoint globalPos);
    // Enter or Space on the current line.
    void LineActivated(int line, QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct PlacedLine {
        int index;
        QRectF rect;
        qreal baseline;
    };
    // The lines in view with their places.
    std::vector<PlacedLine> placedLines() const;
    qreal naturalHeight(int style) const;
    void updateScrollBars();
    // Lays out the lines again after a change of their fonts.
    void relayout();
    // Measures the lines from `first` on whose width is not known (-1: a line shown the same
    // before keeps its width) and lays the view out again.
    void measureFrom(int first);
    // Says what changed on the caret's line (`before`: what it showed, null for nothing) and how
    // many lines were shown before.
    void announceChange(const ResultLine* before, int oldCount, const ResultLine* oldLast);
    // Arrow-key navigation: makes a line current and brings it into view.
    bool navigate(QKeyEvent* event);
    void bringIntoView(int line);

    std::vector<ResultLine> lines_;
    std::vector<qreal> widths_; // text width of each line, -1 until measured
    qreal widestLine_ = 0;
    TextStyles styles_;
    CodeEditor* editor_ = nullptr;
    int currentLine_ = -1;
    QPoint dragStart_; // where the left button went down
    QString copyResultCaption_ = QStringLiteral("Copy result");
    QString copyLineCaption_ = QStringLiteral("Copy line with result");
    QString waitingHint_ = QStringLiteral("Press Enter");
    ResultsSpokenTexts spoken_;
    QPointer<QWidget> announceTo_;
    QString restingDescription_;
    QString announcement_;
};

} // namespace quillmox
