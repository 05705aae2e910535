// The main window's handlers: evaluation, modes, editing commands, the status bar, the button
// panel and the scrolling that keeps results level with their lines.
#include "gui/app/program_dir.h"
#include "gui/app/utf8_text.h"

#include "gui/app/evaluation_runner.h"
#include "gui/desktop/on_top.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"
#include "gui/editor/error_marks.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/live_results.h"
#include "gui/main_window/main_window.h"

#include "gui/editor/editor_assist.h"
#include "gui/main_window/site_link.h"
#include "gui/main_window/variables_panel.h"
#include "quillmox/core.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace quillmox {

namespace {
constexpr int kMaxButtonDecimals = 18;
} // namespace

void MainWindow::RunEvaluation() {
    if (runner_->IsRunning()) return;
    const bool calculator = IsCalculatorMode();
    // Enter's results replace whatever a run while typing would show; the clock and the random
    // numbers the live runs hold are taken anew.
    if (liveResults_) {
        liveResults_->cancel();
        liveResults_->renewClock();
    }
    std::string text;
    int badLine = 0;
    UnmappableCharacter bad;
    const QString plain = editor_->toPlainText();
    if (!Utf8LinesToCp1251Exact(plain.toStdString(), text, badLine, bad)) {
        // Text is cp1251 inside: a character it cannot hold is refused, never turned into "?".
        // It is marked in place like any other refusal; no box takes the typing.
        lastOutcome_ = EvaluationOutcome{};
        lastOutcome_.compileFailed = true;
        lastOutcome_.compileErrorLine = badLine - 1;
        const std::string message = CharacterOutsideCodePageError(MessagesOf(session_->LanguageCode), badLine,
                                                                  bad.utf8, bad.codePoint, bad.position);
        lastOutcome_.compileError = Utf8ToCp1251(message);
        const QString shown = QString::fromStdString(message);
        errorMarks_->setErrors({{badLine - 1, bad.position - 1, shown}});
        ShowStatusMessage(shown, true);
        errorMarks_->moveCaretToFirst();
        return;
    }
    RecordedRun pane;
    // Calculator mode: the run starts at a checkpoint of the last Enter above the first line
    // changed since, when a run from the top would give the lines above it the same results.
    LiveResume resume;
    resume.checkpointEvery = LiveResults::kCheckpointLines;
    resume.from = calculator ? EnterStartingPoint(text) : nullptr;
    int first = resume.from ? resume.from->line : 0;
    std::string tail;
    if (resume.from) {
        std::size_t at = 0;
        for (int i = 0; i < first && at != std::string::npos; ++i) {
            at = text.find('\n', at);
            if (at != std::string::npos) ++at;
        }
        if (at == std::string::npos)
            resume.from = nullptr; // never: the checkpoint is above a line of the text
        else
            tail = text.substr(at);
    }
    if (!resume.from) first = 0;
    const bool wasReadOnly = editor_->isReadOnly();
    editor_->setReadOnly(true);
    lastOutcome_ = runner_->Run(resume.from ? tail : text,
                                calculator ? EvaluationMode::Calculator : EvaluationMode::Program, ResultBase,
                                *session_, pane, calculator ? &resume : nullptr);
    editor_->setReadOnly(wasReadOnly);
    std::string().swap(tail);
    enterFirstLine_ = first;
    if (calculator && lastOutcome_.evaluated) {
        // What the next Enter may start from: the checkpoints above this run's first line still
        // hold (their lines are the same), and those it took.
        std::vector<CalculatorCheckpoint> kept;
        for (CalculatorCheckpoint& point : enter_.checkpoints)
            if (resume.from && point.line <= first) kept.push_back(std::move(point));
        for (CalculatorCheckpoint& point : resume.taken)
            kept.push_back(std::move(point));
        enter_.checkpoints = std::move(kept);
        enter_.valid = true;
        enter_.text = text;
        enter_.firstChanging = resume.firstChanging;
        enter_.sessionChanged = resume.sessionChanged;
        enter_.resultBase = ResultBase;
        enter_.decimals = session_->Decimals;
        enter_.languageCode = session_->LanguageCode;
        enter_.thousandsSeparator = session_->ThousandsSeparator;
    } else {
        enter_ = EnterMemory{};
    }
    if (lastOutcome_.evaluated && editorAssist_) editorAssist_->SetVariables(lastOutcome_.variableNames);
    if (!calculator && lastOutcome_.compileFailed) {
        // A refused program ran nothing: the output of the run before it goes, its refusal shows.
        ResultLine refusal;
        refusal.text = QString::fromStdString(Cp1251ToUtf8(lastOutcome_.compileError));
        refusal.hint = refusal.text;
        refusal.style = kErrorText;
        refusal.error = true;
        resultsView_->setLines({refusal});
    } else if (pane.touched() && first > 0) {
        // The lines above keep their results; each new one remembers the line it was computed from.
        std::vector<ResultLine> lines;
        pane.applyTo(lines, 0, first);
        QTextBlock block = editor_->document()->findBlockByNumber(first);
        for (ResultLine& line : lines) {
            line.hasSource = block.isValid();
            line.source = block.isValid() ? block.text().replace(QChar::Nbsp, QLatin1Char(' ')) : QString();
            if (block.isValid()) block = block.next();
        }
        resultsView_->replaceLinesFrom(first, std::move(lines));
    } else if (pane.touched()) {
        std::vector<ResultLine> lines = resultsView_->lines();
        pane.applyTo(lines);
        if (calculator && lastOutcome_.evaluated) {
            // Each result remembers the line it was computed from, so an edit shows it stale. The
            // lines are those of the text run (one a block, unless a block holds a line separator).
            const QStringList sources = plain.split(QLatin1Char('\n'));
            const QTextDocument* document = editor_->document();
            const bool oneABlock = sources.size() == document->blockCount();
            QTextBlock block = document->firstBlock();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                ResultLine& line = lines[i];
                line.hasSource = block.isValid();
                line.source = !block.isValid() ? QString()
                              : oneABlock      ? sources[static_cast<qsizetype>(i)]
                                               : block.text();
                if (block.isValid()) block = block.next();
            }
        }
        resultsView_->setLines(std::move(lines));
    }
    if (lastOutcome_.evaluated && variablesPanel_) ShowVariables(pane.variables());
    UpdateDecimalsLabel();
    UpdateResultsLayout();
    // Errors are marked where they are and the caret goes to the first; no box takes the typing.
    const bool failed = ShowRunErrors(pane, lastOutcome_, true, first);
    liveErrorsShown_ = false;
    if (calculator && lastOutcome_.evaluated && !failed) {
        ResultsFollowEditor = true;
        OpenNewLineAfterEvaluation();
        if (liveResults_) liveResults_->cancel(); // the new line changes no result
    }
}

const CalculatorCheckpoint* MainWindow::EnterStartingPoint(const std::string& text) const {
    const EnterMemory& last = enter_;
    if (!last.valid || last.sessionChanged || last.checkpoints.empty() || last.resultBase != ResultBase ||
        last.decimals != session_->Decimals || last.languageCode != session_->LanguageCode ||
        last.thousandsSeparator != session_->ThousandsSeparator || text.find('\r') != std::string::npos)
        return nullptr;
    // The first line that differs from the last Enter's text, and the first whose result a
    // second run might change.
    const std::size_t same =
        static_cast<std::size_t>(std::mismatch(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), last.text.size())), last.text.begin()).first -
                                 text.begin());
    int limit = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(same), '\n'));
    if (last.firstChanging >= 0) limit = std::min(limit, last.firstChanging);
    const CalculatorCheckpoint* best = nullptr;
    for (const CalculatorCheckpoint& point : last.checkpoints)
        if (point.line > 0 && point.line <= limit) best = &point;
    if (!best) return nullptr;
    // The results above it must be those of their lines as they read now (not stale, none left
    // waiting by a live run).
    const std::vector<ResultLine>& shown = resultsView_->lines();
    if (static_cast<int>(shown.size()) < best->line) return nullptr;
    QTextBlock block = editor_->document()->firstBlock();
    for (int i = 0; i < best->line; ++i, block = block.next()) {
        const ResultLine& line = shown[static_cast<std::size_t>(i)];
        if (!block.isValid() || line.waiting || !line.hasSource) return nullptr;
        QString now = block.text();
        if (now != line.source && now.replace(QChar::Nbsp, QLatin1Char(' ')) != line.source) return nullptr;
    }
    return best;
}

void MainWindow::OpenNewLineAfterEvaluation() {
    QTextCursor cursor = editor_->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor_->setTextCursor(cursor);
    if (!cursor.block().text().trimmed().isEmpty()) {
        cursor.insertText(QStringLiteral("\n"));
        editor_->setTextCursor(cursor);
    }
    editor_->ensureCursorVisible();
}

void MainWindow::LoadUserProcedures() {
    if (liveResults_) liveResults_->proceduresChanged();
    enter_ = EnterMemory{}; // a name may call a procedure now
    const std::string dir = NativePath(ProceduresFolder());
    const ProcedureLoadError error = session_->procedures().LoadProcedures(dir, *session_);
    AnnounceHiddenFunctions(error);
    WatchProcedures(); // from now on a change of the file loads it again
    if (!error.failed) return;
    // The same text as the command-line calculator's: each failing procedure with its file line.
    const std::string headline = Utf8ToCp1251(std::string(Texts().Text(TextId::ProcFileError)));
    const QString text = QString::fromStdString(Cp1251ToUtf8(ProcedureLoadErrorText(headline, error, session_->LanguageCode)));
    ShowMessageBox(FromUtf8(Texts()[TextId::AttentionCaption]), text, QMessageBox::Question);
}

void MainWindow::AnnounceHiddenFunctions(const ProcedureLoadError& error) {
    const MessageSet& messages = *MessagesFor(std::string(Texts().LanguageCode()));
    QStringList notices;
    for (const HiddenFunction& hidden : error.hiddenFunctions) {
        const QString notice = QString::fromStdString(Cp1251ToUtf8(HiddenFunctionNotice(messages, hidden)));
        if (announcedHidden_.contains(notice)) continue;
        announcedHidden_ << notice;
        notices << notice;
    }
    if (!notices.isEmpty())
        ShowMessageBox(FromUtf8(Texts()[TextId::AttentionCaption]), notices.join(QLatin1Char('\n')),
                       QMessageBox::Information);
}

void MainWindow::RunCommand() {
    // A program that belongs to a file is saved before it runs; an unnamed one is not, so that
    // running never stops at a file dialog.
    if (!IsCalculatorMode() && !openDialogFileName_.isEmpty()) SaveFile();
    if (CurrentFileName.compare(QLatin1String("Proc.prg"), Qt::CaseInsensitive) == 0)
        session_->procedures().Registry.ClearProcedures();
    RunEvaluation();
}

void MainWindow::ExitCommand() {
    // Exit ends the program whatever Tray and FloatWin say: hiding is what the close box is for.
    if (runner_->IsRunning()) return;
    WriteAutorun(Settings.Autorun);
    TrayExit();
}

void MainWindow::Undo() {
    editor_->Undo();
}
void MainWindow::Redo() {
    editor_->redo();
}
void MainWindow::Cut() {
    editor_->cut();
}
void MainWindow::Copy() {
    editor_->copy();
}
void MainWindow::Paste() {
    editor_->paste();
}
void MainWindow::DeleteSelection() {
    editor_->textCursor().removeSelectedText();
}

void MainWindow::SelectAll() {
    editor_->selectAll();
    editor_->setFocus();
    editor_->viewport()->update();
}

void MainWindow::RefreshEditActions() {
    QTextDocument* doc = editor_->document();
    action(ActionId::Undo)->setEnabled(doc->isUndoAvailable());
    action(ActionId::Redo)->setEnabled(doc->isRedoAvailable());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    action(ActionId::Paste)->setEnabled(clip && clip->hasText());
    const bool selected = editor_->textCursor().hasSelection();
    action(ActionId::Copy)->setEnabled(selected);
    action(ActionId::Cut)->setEnabled(selected);
    action(ActionId::Delete)->setEnabled(selected);
    action(ActionId::SelectAll)->setEnabled(true);
}

void MainWindow::EditorChanged() {
    RefreshEditActions();
}

void MainWindow::EditorSelectionChanged() {
    RefreshEditActions();
}

void MainWindow::EditorCaretMoved() {
    const QTextCursor cursor = editor_->textCursor();
    caretLabel_->setText(
        QStringLiteral("%1 : %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void MainWindow::ColourEditor(CodeEditor* sender) {
    ColorizeEditor(*sender);
    QTimer::singleShot(0, this, &MainWindow::EditorColoured);
}

void MainWindow::EditorColoured() {
    UpdateResultsLayout();
}

void MainWindow::SwapModeTexts() {
    errorMarks_->clear();
    ShowStatusMessage({}, false);
    KeptModeText shown;
    shown.text = editor_->toPlainText();
    shown.modified = editor_->document()->isModified();
    shown.currentFile = CurrentFile;
    shown.currentFileName = CurrentFileName;
    shown.openDialogFileName = openDialogFileName_;
    shown.format = currentFileFormat_;
    shown.procFileMode = ProcFileMode;
    shown.titlePart2 = titlePart2_;
    shown.results = resultsView_->lines();
    KeptModeText kept = std::exchange(otherModeText_, std::move(shown));
    editor_->setPlainText(kept.text);
    editor_->moveCursor(QTextCursor::End);
    editor_->document()->setModified(kept.modified);
    TextChanged = kept.modified;
    CurrentFile = kept.currentFile;
    CurrentFileName = kept.currentFileName;
    openDialogFileName_ = kept.openDialogFileName;
    currentFileFormat_ = kept.format;
    ProcFileMode = kept.procFileMode;
    resultsView_->setLines(std::move(kept.results));
    titlePart2_ = kept.titlePart2;
    editorHoldsCalculator_ = !editorHoldsCalculator_;
}

void MainWindow::SwitchToCalculatorMode() {
    action(ActionId::CalculatorMode)->setChecked(true);
    // The program's text and file stay kept for the switch back.
    if (!editorHoldsCalculator_) SwapModeTexts();
    UpdateResultsLayout();
    titlePart2_.clear();
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    if (journalTimer_) journalTimer_->start(); // a kill before the next edit keeps the mode
}

void MainWindow::SwitchToProgramMode() {
    action(ActionId::ProgramMode)->setChecked(true);
    if (editorHoldsCalculator_) SwapModeTexts();
    SetTitle(ModeTitle() + QLatin1Char(' '), titlePart2_);
    UpdateResultsLayout();
    if (journalTimer_) journalTimer_->start(); // a kill before the next edit keeps the mode
}

void MainWindow::SwitchToEnglish() {
    action(ActionId::English)->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
    RedoLiveErrorsInLanguage();
}

void MainWindow::SwitchToRussian() {
    action(ActionId::Russian)->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
    RedoLiveErrorsInLanguage();
}

void MainWindow::ToggleToolBar() {
    toolBar_->setVisible(action(ActionId::ShowToolBar)->isChecked());
}

void MainWindow::ToggleKeypad() {
    ShowButtonPanel();
}

void MainWindow::ToggleOnTop() {
    SetOnTop(action(ActionId::OnTop)->isChecked());
}

void MainWindow::SetOnTop(bool onTop) {
    action(ActionId::OnTop)->setChecked(onTop);
    // In place, without moving, resizing or hiding the window.
    ApplyOnTop(this, onTop);
}

void MainWindow::ResultBaseChosen(QAction* item) {
    if (!item) return;
    ResultBase = item->data().toInt();
    item->setChecked(true);
    UpdateScaleButton();
    ShowResultsAgain();
}

void MainWindow::IncreaseDecimals() {
    session_->Decimals = std::min(session_->Decimals + 1, kMaxButtonDecimals);
    UpdateDecimalsLabel();
    ShowResultsAgain();
}

void MainWindow::DecreaseDecimals() {
    session_->Decimals = std::max(session_->Decimals - 1, 0);
    UpdateDecimalsLabel();
    ShowResultsAgain();
}

void MainWindow::ShowResultsAgain() {
    // From the values the results were computed from: nothing runs again, and a result whose
    // line was edited since stays marked stale.
    resultsView_->showValuesAgain(ResultBase, session_->Decimals, session_->ThousandsSeparator);
    if (variablesPanel_)
        variablesPanel_->showAgain(ResultBase, session_->Decimals, session_->ThousandsSeparator);
}

void MainWindow::ResultBaseButtonClicked() {
    resultBaseMenu_->popup(resultBaseButton_->mapToGlobal(QPoint(0, resultBaseButton_->height())));
}

void MainWindow::OpenSite() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSiteAddress)));
}

void MainWindow::KeypadKeyClicked(const QString& name) {
    editor_->setFocus();
    const KeypadKey* key = FindPanelButton(name);
    const QString text = key ? QString::fromLatin1(key->inserted) : name;
    QTextCursor cursor = editor_->textCursor();
    cursor.insertText(text);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor,
                        CaretBackAfterInsertion(text));
    editor_->setTextCursor(cursor);
}

void MainWindow::KeypadKeyHint(const QString& name, QString* hint) {
    const std::string key = name.toStdString();
    const std::string_view text = Texts().ButtonHint(key);
    if (text.empty()) return;
    // Hint lines are joined by a line feed and a carriage return; a tooltip wants one line feed.
    *hint = FromUtf8(text).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    editor_->setFocus();
}

void MainWindow::UpdateResultsLayout() {
    resultsView_->followEditor(IsCalculatorMode() ? editor_ : nullptr);
}

} // namespace quillmox
