// The marks of refused and failed lines in the editor: a wavy underline where the error points,
// the message as the line's tooltip, and the caret sent to the first error.
#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>

#include <utility>
#include <vector>

class QPlainTextEdit;

namespace quillmox {

// One refused or failed line of the editor (0-based line; column -1 where the message names no
// place in it).
struct LineError {
    int line = 0;
    int column = -1;
    QString message;
};

// The column a message points at in its line: the first name the message quotes ("SIN") where
// the line holds it, else -1.
int ErrorColumn(const QString& lineText, const QString& message);

class ErrorMarks : public QObject {
    Q_OBJECT
public:
    explicit ErrorMarks(QPlainTextEdit* editor);

    // Marks these lines (each placed at ErrorColumn of its message when column < 0), replacing the
    // marks shown before; lines beyond the text are left out. The underline runs from the place
    // to the end of the line's text; the caret goes to the place, or after the text without one.
    // Only the lines in view and some around them are underlined at a time (each mark follows
    // its line through edits); scrolling underlines the lines it brings.
    void setErrors(std::vector<LineError> errors);
    void clear() { setErrors({}); }
    const std::vector<LineError>& errors() const { return errors_; }
    // The message of a marked line, or an empty string.
    QString messageAt(int line) const;
    // Puts the caret at the first error's line and column; false when there is none.
    bool moveCaretToFirst();

    // Lines around the view underlined beside those in it.
    static constexpr int kLinesAroundView = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void underline();
    // Underlines again when the view reached lines outside those underlined.
    void followView();
    // The first and last line in view.
    std::pair<int, int> linesInView() const;

    QPlainTextEdit* editor_;
    std::vector<LineError> errors_;
    std::vector<QTextCursor> places_; // the start of each error's line, moving with the text
    int underlinedFrom_ = 0;          // the lines whose marks are underlined
    int underlinedTo_ = -1;
};

} // namespace quillmox
