// The results pane and the recording ResultsPane replayed into it.
#include "gui/main_window/results_view.h"

#include "quillmox/core.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

namespace quillmox {

namespace {

QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

const QString kSeparatorText = QString(10, QChar(0x2014));

} // namespace

void RecordedRun::clear() {
    touched_ = true;
    ops_.push_back({Op::Clear, {}, 0, false, {}});
}

void RecordedRun::appendLine(const std::string& text, int style, bool continueParagraph) {
    touched_ = true;
    ops_.push_back({Op::Line, text, style, continueParagraph, {}});
}

void RecordedRun::appendSeparator() {
    touched_ = true;
    ops_.push_back({Op::Separator, {}, 0, false, {}});
}

void RecordedRun::appendMultiline(const std::vector<std::string>& lines) {
    touched_ = true;
    ops_.push_back({Op::Multiline, {}, 0, false, lines});
}

void RecordedRun::reportRunError(const std::string& text, int editorLine) {
    touched_ = true;
    errors_.push_back({text, editorLine});
}

void RecordedRun::applyTo(std::vector<ResultLine>& lines) const {
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Clear:
            lines.clear();
            break;
        case Op::Line:
            if (op.continueParagraph && !lines.empty() && !lines.back().separator) {
                lines.back().text += FromCp1251(op.text);
                lines.back().style = op.style;
            } else {
                lines.push_back({FromCp1251(op.text), op.style, {}, false});
            }
            break;
        case Op::Separator:
            lines.push_back({kSeparatorText, kNormalText, {}, true});
            break;
        case Op::Multiline:
            for (const std::string& line : op.lines)
                lines.push_back({FromCp1251(line), kNormalText, {}, false});
            break;
        }
    }
    for (const RunError& error : errors_) {
        const QString text = FromCp1251(error.text);
        if (error.editorLine >= 0) {
            while (static_cast<int>(lines.size()) <= error.editorLine)
                lines.push_back({});
            lines[static_cast<std::size_t>(error.editorLine)] = {text, kErrorText, text, false};
        } else {
            lines.push_back({text, kErrorText, text, false});
        }
    }
}

ResultsView::ResultsView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setStyleSheetStyles(styles_);
}

void ResultsView::setStyleSheetStyles(const TextStyles& styles) {
    styles_ = styles;
    setFont(styles_.font(kNormalText));
    document()->setDefaultFont(styles_.font(kNormalText));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, styles_.windowQColor());
    pal.setColor(QPalette::Text, styles_.textColor(kNormalText));
    setPalette(pal);
    render();
}

void ResultsView::setLineHeights(std::vector<qreal> heights) {
    if (heights == heights_) return;
    heights_ = std::move(heights);
    render();
}

void ResultsView::setLines(std::vector<ResultLine> lines) {
    lines_ = std::move(lines);
    render();
}

void ResultsView::clearLines() {
    setLines({});
}

QString ResultsView::lineText(int i) const {
    return i >= 0 && i < lineCount() ? lines_[static_cast<std::size_t>(i)].text : QString();
}

int ResultsView::lineStyle(int i) const {
    return i >= 0 && i < lineCount() ? lines_[static_cast<std::size_t>(i)].style : kNormalText;
}

void ResultsView::render() {
    const int scroll = verticalScrollBar()->value();
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const std::size_t count = std::max<std::size_t>(lines_.size(), 1);
    for (std::size_t i = 0; i < count; ++i) {
        QTextBlockFormat blockFormat;
        if (i < heights_.size()) blockFormat.setLineHeight(heights_[i], QTextBlockFormat::FixedHeight);
        const ResultLine line = i < lines_.size() ? lines_[i] : ResultLine{};
        const QTextCharFormat charFormat = styles_.charFormat(line.style);
        if (i == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(charFormat);
        } else {
            cursor.insertBlock(blockFormat, charFormat);
        }
        cursor.insertText(line.text, charFormat);
    }
    cursor.endEditBlock();
    verticalScrollBar()->setValue(scroll);
}

bool ResultsView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint viewportPos = viewport()->mapFromGlobal(help->globalPos());
        const int line = cursorForPosition(viewportPos).blockNumber();
        const QString hint =
            line >= 0 && line < lineCount() ? lines_[static_cast<std::size_t>(line)].hint : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QTextEdit::event(event);
}

} // namespace quillmox
