// The results view and the ResultsPane that a run writes to: the run records its calls on
// the worker thread and the window replays them into the pane on its own thread.
#pragma once

#include "gui/editor/text_styles.h"
#include "quillmox/core.h"

#include <QString>
#include <QTextEdit>

#include <mutex>
#include <string>
#include <vector>

namespace quillmox {

// One line of the results pane.
struct ResultLine {
    QString text;
    int style = kNormalText;
    QString hint; // shown when the mouse rests on the line (the full text of an error)
    bool separator = false;
};

// Records what a run writes. Safe to fill from the worker thread and read once the run ended.
class RecordedRun final : public ResultsPane {
public:
    void clear() override;
    void disable() override {}
    void enable() override {}
    void appendLine(const std::string& text, int style, bool continueParagraph) override;
    void appendSeparator() override;
    void appendMultiline(const std::vector<std::string>& lines) override;
    void reportRunError(const std::string& text, int editorLine) override;

    // Applies the recorded calls to the lines a pane showed before the run. A run-time error is
    // shown on its own line instead of that line's result (which would repeat an older value);
    // in program mode it follows the output.
    void applyTo(std::vector<ResultLine>& lines) const;
    bool touched() const { return touched_; }

private:
    struct Op {
        enum Kind { Clear, Line, Separator, Multiline } kind;
        std::string text;
        int style = 0;
        bool continueParagraph = false;
        std::vector<std::string> lines;
    };
    struct RunError {
        std::string text;
        int editorLine;
    };
    std::vector<Op> ops_;
    std::vector<RunError> errors_;
    bool touched_ = false;
};

// The read-only results pane. Each line can be given the height of the editor line it belongs
// to, so a result stays level with its expression whatever fonts the two lines use.
class ResultsView : public QTextEdit {
    Q_OBJECT
public:
    explicit ResultsView(QWidget* parent = nullptr);

    void setStyleSheetStyles(const TextStyles& styles);
    // Heights of the editor's lines, in order; lines past the end use the natural height.
    void setLineHeights(std::vector<qreal> heights);
    const std::vector<qreal>& lineHeights() const { return heights_; }

    const std::vector<ResultLine>& lines() const { return lines_; }
    void setLines(std::vector<ResultLine> lines);
    void clearLines();

    // Number of lines and the text and style of one, as shown.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    QString lineText(int i) const;
    int lineStyle(int i) const;

protected:
    bool event(QEvent* event) override;

private:
    void render();

    std::vector<ResultLine> lines_;
    std::vector<qreal> heights_;
    TextStyles styles_;
};

} // namespace quillmox
