// The main window's handlers: evaluation, modes, editing commands, the status bar, the button
// panel and the scrolling that keeps results level with their lines.
#include "mainwindow/tform1.h"

#include "quillmox/core.h"
#include "mainwindow/button_panel.h"
#include "mainwindow/colorizer.h"
#include "mainwindow/evaluation_runner.h"
#include "mainwindow/on_top.h"
#include "mainwindow/site_link.h"
#include "mainwindow/syntax_edit.h"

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

namespace quillmox {

namespace {
// Highest decimals count the up button reaches; the down button stops at 0.
constexpr int kMaxButtonDecimals = 18;

// Builds the QString from the view's bytes and length, so the text need not end in a null.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

// Evaluates the editor text with runner_ in calculator or program mode and in ResultBase,
// returning at once while a run is in progress. The editor is read-only during the run and then
// gets its former state back. Result lines recorded in the pane are merged into rvR only when the
// pane was touched.
void TForm1::RunEvaluation() {
    if (runner_->IsRunning()) return;
    const bool calculator = IsCalculatorMode();
    // The evaluator takes CP1251 text, so the editor's UTF-8 is converted first.
    const std::string text = Utf8ToCp1251(rve->toPlainText().toStdString());
    TRecordingPane pane;
    const bool wasReadOnly = rve->isReadOnly();
    rve->setReadOnly(true);
    lastOutcome_ = runner_->Run(text, calculator ? EvaluationMode::Calculator : EvaluationMode::Program,
                                ResultBase, *session_, pane);
    rve->setReadOnly(wasReadOnly);
    if (pane.touched()) {
        std::vector<TResultLine> lines = rvR->lines();
        pane.applyTo(lines);
        rvR->setLines(std::move(lines));
    }
    UpdateDecimalsLabel();
    SyncResultLineHeights();
    // A successful calculator evaluation opens a new line and makes the results follow the
    // editor's scrolling from then on.
    if (calculator && lastOutcome_.evaluated && !lastOutcome_.compileFailed) {
        ResultsFollowEditor = true;
        OpenNewLineAfterEvaluation();
        AlignResultsWithEditor();
    }
    // The compile error comes back in CP1251 and is converted for the box.
    if (lastOutcome_.compileFailed)
        ShowErrorBox(QString::fromStdString(Cp1251ToUtf8(lastOutcome_.compileError)));
}

// Moves the caret to the end; a line feed is added only when the last line has text, so repeated
// evaluations do not pile up empty lines.
void TForm1::OpenNewLineAfterEvaluation() {
    QTextCursor cursor = rve->textCursor();
    cursor.movePosition(QTextCursor::End);
    rve->setTextCursor(cursor);
    if (!cursor.block().text().trimmed().isEmpty()) {
        cursor.insertText(QStringLiteral("\n"));
        rve->setTextCursor(cursor);
    }
    rve->ensureCursorVisible();
}

// Loads the procedures from ProgramDir into the session; on failure one box shows the general
// error text, the procedure name when known, and the message.
void TForm1::LoadUserProcedures() {
    const std::string dir = Utf8ToCp1251(ProgramDir.toStdString());
    const ProcedureLoadError error = session_->procedures().LoadProcedures(dir, *session_);
    if (!error.failed) return;
    QString text = Utf8(Texts().Text(TextId::ProcFileError)) + QStringLiteral("\r\n");
    if (!error.procedureName.empty())
        text += QStringLiteral("Procedure \"%1\"\r\n")
                    .arg(QString::fromStdString(Cp1251ToUtf8(error.procedureName)));
    text += QString::fromStdString(Cp1251ToUtf8(error.message)) + QStringLiteral(" !!!");
    ShowMessageBox(QString::fromUtf8("Внимание!"), text, QMessageBox::Question);
}

void TForm1::Run1Execute() {
    // A program that belongs to a file is saved before it runs; an unnamed one is not, so that
    // running never stops at a file dialog.
    if (!IsCalculatorMode() && !openDialogFileName_.isEmpty()) FileSave1Execute();
    // Before Proc.prg runs, the registered procedures are cleared. The name is compared here
    // without regard to case.
    if (CurrentFileName.compare(QLatin1String("Proc.prg"), Qt::CaseInsensitive) == 0)
        session_->procedures().Registry.ClearProcedures();
    RunEvaluation();
}

void TForm1::FileExit1Execute() {
    close();
}

void TForm1::EditUndoExecute() {
    rve->Undo();
}
void TForm1::EditRedoExecute() {
    rve->redo();
}
void TForm1::EditCutExecute() {
    rve->cut();
}
void TForm1::EditCopyExecute() {
    rve->copy();
}
void TForm1::EditPasteExecute() {
    rve->paste();
}
// Removes only the selection; with none, nothing changes.
void TForm1::EditDeleteExecute() {
    rve->textCursor().removeSelectedText();
}

void TForm1::EditSelectAllExecute() {
    rve->selectAll();
    rve->setFocus();
    rve->viewport()->update();
}

// Enables the edit actions from the undo stacks, the clipboard's text and the selection; runs on
// every change and selection move. Select all stays enabled.
void TForm1::EditExecute() {
    QTextDocument* doc = rve->document();
    EditUndo->setEnabled(doc->isUndoAvailable());
    EditRedo->setEnabled(doc->isRedoAvailable());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    EditPaste->setEnabled(clip && clip->hasText());
    const bool selected = rve->textCursor().hasSelection();
    EditCopy->setEnabled(selected);
    EditCut->setEnabled(selected);
    EditDelete->setEnabled(selected);
    EditSelectAll->setEnabled(true);
}

void TForm1::rveChange() {
    EditExecute();
    // TextChanged is what AskToSaveChanges and FileNew1Execute's save path rely on to see edits.
    TextChanged = true;
}

void TForm1::rveSelect() {
    EditExecute();
}

// Shows the caret as line : column, both from 1, e.g. "3 : 5" for the fifth character of the third
// line.
void TForm1::rveCaretMove() {
    const QTextCursor cursor = rve->textCursor();
    LabelXY->setText(
        QStringLiteral("%1 : %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

// Colours the editor now and resyncs the result heights on the next pass of the event loop, after
// the colouring.
void TForm1::rveColorize(TSyntaxRichViewEdit* sender) {
    ColorizeEditor(*sender);
    QTimer::singleShot(0, this, &TForm1::rveColorized);
}

void TForm1::rveColorized() {
    SyncResultLineHeights();
}

// Calculator mode drops the editor text, the results and the file, so a later Save goes through
// Save as.
void TForm1::ViewCalcExecute() {
    ViewCalc->setChecked(true);
    rve->clear();
    rvR->clearLines();
    SyncResultLineHeights();
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    CurrentFile.clear();
    CurrentFileName.clear();
    openDialogFileName_.clear();
}

// Unlike calculator mode, the text and the file stay.
void TForm1::ViewProgramExecute() {
    ViewProgram->setChecked(true);
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    SyncResultLineHeights();
}

// The button panel is rebuilt so its captions follow the language.
void TForm1::ViewEnglishExecute() {
    ViewEnglish->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
}

void TForm1::ViewRussianExecute() {
    ViewRussian->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
}

void TForm1::ViewActionExecute() {
    ToolBar1->setVisible(ViewAction->isChecked());
}

void TForm1::ViewNumberExecute() {
    ShowButtonPanel();
}

void TForm1::ViewOnTopExecute() {
    SetOnTop(ViewOnTop->isChecked());
}

void TForm1::SetOnTop(bool onTop) {
    // Keeps the menu check mark in step when the state comes from settings rather than the menu.
    ViewOnTop->setChecked(onTop);
    // In place, without moving, resizing or hiding the window.
    ApplyOnTop(this, onTop);
}

// Takes the base from the item's data, checks the item and evaluates again so the results appear
// in the new base. A null item is ignored.
void TForm1::s10Click(QAction* item) {
    if (!item) return;
    ResultBase = item->data().toInt();
    item->setChecked(true);
    UpdateScaleButton();
    RunEvaluation();
}

void TForm1::sbUpClick() {
    // One more decimal, never past 18.
    session_->Decimals = std::min(session_->Decimals + 1, kMaxButtonDecimals);
    UpdateDecimalsLabel();
}

void TForm1::sbDownClick() {
    session_->Decimals = std::max(session_->Decimals - 1, 0);
    UpdateDecimalsLabel();
}

void TForm1::SbScaleClick() {
    // Opens the scale menu just below the button.
    PopupScale->popup(SbScale->mapToGlobal(QPoint(0, SbScale->height())));
}

void TForm1::siteClick() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSiteAddress)));
}

// Inserts the button's name at the caret; "Point" becomes "." and "!" becomes "Factor()". Text
// ending in "()" leaves the caret between the brackets, as in "Factor(|)".
void TForm1::rvJump(const QString& name) {
    rve->setFocus();
    QString text = name;
    if (name == QLatin1String("Point"))
        text = QStringLiteral(".");
    else if (name == QLatin1String("!"))
        text = QStringLiteral("Factor()");
    QTextCursor cursor = rve->textCursor();
    cursor.insertText(text);
    if (text.endsWith(QLatin1String("()"))) cursor.movePosition(QTextCursor::PreviousCharacter);
    rve->setTextCursor(cursor);
}

// Sets *hint only when a hint text exists; otherwise the caller's hint is left alone.
void TForm1::rvItemHint(const QString& name, QString* hint) {
    const std::string key = name.toStdString();
    const std::string_view text = Texts().ButtonHint(key);
    if (text.empty()) return;
    // Hint lines are joined by a line feed and a carriage return; a tooltip wants one line feed.
    *hint = Utf8(text).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    rve->setFocus();
}

// In calculator mode the results take the editor's line heights so each result stays level with
// its line; in program mode they get none.
void TForm1::SyncResultLineHeights() {
    if (!IsCalculatorMode()) {
        rvR->setLineHeights({});
        return;
    }
    rvR->setLineHeights(rve->LineHeights());
}

// Editor scrolling moves the results only once a calculator evaluation has set
// ResultsFollowEditor.
void TForm1::rveVScrolled(int) {
    if (ResultsFollowEditor) AlignResultsWithEditor();
}

// Treats the editor's scroll value as a line number and scrolls rvR so the result block of that
// number sits at the editor line's offset; past the last result it scrolls to the bottom.
// syncingScroll_ keeps the two scroll handlers from setting off each other.
void TForm1::AlignResultsWithEditor() {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    const int line = rve->verticalScrollBar()->value();
    const QTextBlock block = rvR->document()->findBlockByNumber(line);
    QScrollBar* bar = rvR->verticalScrollBar();
    if (block.isValid()) {
        const qreal top = rvR->document()->documentLayout()->blockBoundingRect(block).top();
        // E.g. a result block top of 120 and an editor BlockTop of 20 give a scroll value of 100.
        bar->setValue(qRound(top - rve->BlockTop(line)));
    } else {
        bar->setValue(bar->maximum());
    }
    syncingScroll_ = false;
}

// The reverse direction: the block number at the top of the results becomes the editor's scroll
// value.
void TForm1::rvRVScrolled(int) {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    const int line = rvR->cursorForPosition(QPoint(0, 0)).blockNumber();
    rve->verticalScrollBar()->setValue(line);
    syncingScroll_ = false;
}

} // namespace quillmox
