// The main window's errors shown in place: the marks of refused and failed lines in the editor and
// the results view, the first error's message in the status bar, and the caret sent to it.
#include "gui/app/utf8_text.h"

#include "gui/editor/code_editor.h"
#include "gui/editor/error_marks.h"
#include "gui/main_window/main_window.h"
#include "quillmox/core.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryFile>
#include <QTextBlock>

#include <algorithm>

namespace quillmox {

namespace {

// The statement that opens a block only a program can run (FOR, DO WHILE, DO CASE, IF) when a
// line starts with one, else an empty string.
QString ProgramOnlyStatement(const QString& line) {
    // Most lines start otherwise; they are passed over without splitting them into words.
    const auto start = std::find_if(line.begin(), line.end(), [](QChar c) { return !c.isSpace(); });
    if (start == line.end()) return {};
    const QChar letter = start->toUpper();
    if (letter != QLatin1Char('F') && letter != QLatin1Char('I') && letter != QLatin1Char('D')) return {};
    const QStringList words = line.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    if (words[0] == QLatin1String("FOR") || words[0] == QLatin1String("IF")) return words[0];
    if (words[0] == QLatin1String("DO") && words.size() > 1 &&
        (words[1] == QLatin1String("WHILE") || words[1] == QLatin1String("CASE")))
        return words[0] + QLatin1Char(' ') + words[1];
    return {};
}

} // namespace

void MainWindow::ShowStatusMessage(const QString& text, bool error) {
    statusMessage_->setText(text);
    statusMessage_->setToolTip(text);
    statusMessage_->setProperty("error", error);
    statusMessage_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

void MainWindow::CheckProgramFolderWritable() {
    if (!lastingWarning_.isEmpty()) return;
    // Said once, in the interface language: what is not used and how to mend it.
    const std::string language(Texts().LanguageCode());
    QStringList refusals;
    if (programFiles_.noHome) refusals << FromUtf8(Texts()[TextId::NoHomeFolder]);
    if (programFiles_.refusedFolder)
        refusals << FromUtf8(Texts()[TextId::ProgramFolderRefused])
                        .arg(QString::fromStdString(RefusalText(programFiles_.refusedFolder, language)));
    for (const ProgramFolderFiles::Refused& file : programFiles_.refusedFiles)
        refusals << FromUtf8(Texts()[TextId::ProgramFileRefused])
                        .arg(QString::fromStdString(RefusalText(file.refusal, language)), file.name);
    if (!refusals.isEmpty()) {
        lastingWarning_ = refusals.join(QLatin1Char(' '));
        ShowStatusMessage(lastingWarning_, true);
        return;
    }
    QTemporaryFile probe(QDir(ProgramDir).filePath(QStringLiteral("Quillmox.XXXXXX.probe")));
    if (probe.open()) return;
    // Said once, in the window and without a box: the journal and the settings are simply not kept.
    lastingWarning_ =
        FromUtf8(Texts()[TextId::ProgramFolderReadOnly]).arg(QDir::toNativeSeparators(ProgramDir));
    ShowStatusMessage(lastingWarning_, true);
}

bool MainWindow::ShowRunErrors(const RecordedRun& run, const EvaluationOutcome& outcome, bool moveCaret,
                               int firstLine) {
    std::vector<LineError> errors;
    const bool calculator = IsCalculatorMode();
    // A run that started below the top leaves the marks of the lines above it.
    if (calculator && firstLine > 0)
        for (const LineError& kept : errorMarks_->errors())
            if (kept.line >= 0 && kept.line < firstLine) errors.push_back(kept);
    const std::size_t keptCount = errors.size();
    for (const RecordedRun::RunError& error : run.errors()) {
        QString message = QString::fromStdString(Cp1251ToUtf8(error.text));
        if (calculator && error.editorLine >= 0) {
            // A block statement is refused with a puzzling syntax error; say what it needs instead.
            const QTextBlock block = editor_->document()->findBlockByNumber(error.editorLine);
            const QString statement = ProgramOnlyStatement(block.text());
            if (!statement.isEmpty())
                message =
                    FromUtf8(Texts()[TextId::ProgramOnlyStatement]).arg(error.editorLine + 1).arg(statement);
        }
        errors.push_back({error.editorLine, -1, message});
    }
    // A block statement line says it needs program mode even where the line itself compiled.
    if (calculator && run.touched()) {
        std::vector<int> reported;
        for (std::size_t i = keptCount; i < errors.size(); ++i)
            reported.push_back(errors[i].line);
        std::sort(reported.begin(), reported.end());
        // The lines' texts as their results keep them, read from the editor where a result has none.
        const std::vector<ResultLine>& results = resultsView_->lines();
        int number = std::max(firstLine, 0);
        for (QTextBlock block = editor_->document()->findBlockByNumber(number); block.isValid();
             block = block.next(), ++number) {
            const auto at = static_cast<std::size_t>(number);
            const bool kept = at < results.size() && results[at].hasSource;
            const QString statement = ProgramOnlyStatement(kept ? results[at].source : block.text());
            if (!statement.isEmpty() && !std::binary_search(reported.begin(), reported.end(), number))
                errors.push_back(
                    {number, -1,
                     FromUtf8(Texts()[TextId::ProgramOnlyStatement]).arg(number + 1).arg(statement)});
        }
        std::stable_sort(errors.begin(), errors.end(),
                         [](const LineError& a, const LineError& b) { return a.line < b.line; });
    }
    // Program mode: a refused program shows nothing but its refusal, at its line where it has one.
    if (!calculator && outcome.compileFailed)
        errors.push_back(
            {outcome.compileErrorLine, -1, QString::fromStdString(Cp1251ToUtf8(outcome.compileError))});
    const QString first = errors.empty() ? QString() : errors.front().message;
    errorMarks_->setErrors(errors); // keeps those with a line of the editor
    // With no error, a lasting warning (a folder that cannot be written) shows again.
    if (first.isEmpty())
        ShowStatusMessage(lastingWarning_, !lastingWarning_.isEmpty());
    else
        ShowStatusMessage(first, true);
    if (moveCaret) errorMarks_->moveCaretToFirst();
    return !first.isEmpty();
}

} // namespace quillmox
