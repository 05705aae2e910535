// The main window's handlers: evaluation, modes, editing commands, the status bar, the button
// panel and the scrolling that keeps results level with their lines.
#include "gui/main_window/main_window.h"

#include "functions/codepage.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "gui/main_window/keypad.h"
#include "gui/editor/colourer.h"
#include "gui/app/evaluation_runner.h"
#include "gui/desktop/on_top.h"
#include "gui/main_window/site_link.h"
#include "gui/editor/code_editor.h"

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
constexpr int kMaxButtonDecimals = 18;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

void MainWindow::RunEvaluation() {
    if (runner_->IsRunning()) return;
    const bool calculator = IsCalculatorMode();
    const std::string text = Utf8ToCp1251(rve->toPlainText().toStdString());
    RecordedRun pane;
    const bool wasReadOnly = rve->isReadOnly();
    rve->setReadOnly(true);
    lastOutcome_ = runner_->Run(text, calculator ? EvaluationMode::Calculator : EvaluationMode::Program,
                                ResultBase, *session_, pane);
    rve->setReadOnly(wasReadOnly);
    if (pane.touched()) {
        std::vector<ResultLine> lines = rvR->lines();
        pane.applyTo(lines);
        rvR->setLines(std::move(lines));
    }
    UpdateDecimalsLabel();
    SyncResultLineHeights();
    if (calculator && lastOutcome_.evaluated && !lastOutcome_.compileFailed) {
        ResultsFollowEditor = true;
        OpenNewLineAfterEvaluation();
        AlignResultsWithEditor();
    }
    if (lastOutcome_.compileFailed)
        ShowErrorBox(QString::fromStdString(Cp1251ToUtf8(lastOutcome_.compileError)));
}

void MainWindow::OpenNewLineAfterEvaluation() {
    QTextCursor cursor = rve->textCursor();
    cursor.movePosition(QTextCursor::End);
    rve->setTextCursor(cursor);
    if (!cursor.block().text().trimmed().isEmpty()) {
        cursor.insertText(QStringLiteral("\n"));
        rve->setTextCursor(cursor);
    }
    rve->ensureCursorVisible();
}

void MainWindow::LoadUserProcedures() {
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

void MainWindow::Run1Execute() {
    // A program that belongs to a file is saved before it runs; an unnamed one is not, so that
    // running never stops at a file dialog.
    if (!IsCalculatorMode() && !openDialogFileName_.isEmpty()) FileSave1Execute();
    if (CurrentFileName.compare(QLatin1String("Proc.prg"), Qt::CaseInsensitive) == 0)
        session_->procedures().Registry.ClearProcedures();
    RunEvaluation();
}

void MainWindow::FileExit1Execute() {
    close();
}

void MainWindow::EditUndoExecute() {
    rve->Undo();
}
void MainWindow::EditRedoExecute() {
    rve->redo();
}
void MainWindow::EditCutExecute() {
    rve->cut();
}
void MainWindow::EditCopyExecute() {
    rve->copy();
}
void MainWindow::EditPasteExecute() {
    rve->paste();
}
void MainWindow::EditDeleteExecute() {
    rve->textCursor().removeSelectedText();
}

void MainWindow::EditSelectAllExecute() {
    rve->selectAll();
    rve->setFocus();
    rve->viewport()->update();
}

void MainWindow::EditExecute() {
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

void MainWindow::rveChange() {
    EditExecute();
    TextChanged = true;
}

void MainWindow::rveSelect() {
    EditExecute();
}

void MainWindow::rveCaretMove() {
    const QTextCursor cursor = rve->textCursor();
    LabelXY->setText(
        QStringLiteral("%1 : %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
}

void MainWindow::rveColorize(CodeEditor* sender) {
    ColorizeEditor(*sender);
    QTimer::singleShot(0, this, &MainWindow::rveColorized);
}

void MainWindow::rveColorized() {
    SyncResultLineHeights();
}

void MainWindow::ViewCalcExecute() {
    ViewCalc->setChecked(true);
    rve->clear();
    rvR->clearLines();
    SyncResultLineHeights();
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    CurrentFile.clear();
    CurrentFileName.clear();
    openDialogFileName_.clear();
}

void MainWindow::ViewProgramExecute() {
    ViewProgram->setChecked(true);
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    SyncResultLineHeights();
}

void MainWindow::ViewEnglishExecute() {
    ViewEnglish->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
}

void MainWindow::ViewRussianExecute() {
    ViewRussian->setChecked(true);
    ApplyLanguage();
    ShowButtonPanel();
}

void MainWindow::ViewActionExecute() {
    ToolBar1->setVisible(ViewAction->isChecked());
}

void MainWindow::ViewNumberExecute() {
    ShowButtonPanel();
}

void MainWindow::ViewOnTopExecute() {
    SetOnTop(ViewOnTop->isChecked());
}

void MainWindow::SetOnTop(bool onTop) {
    ViewOnTop->setChecked(onTop);
    // In place, without moving, resizing or hiding the window.
    ApplyOnTop(this, onTop);
}

void MainWindow::s10Click(QAction* item) {
    if (!item) return;
    ResultBase = item->data().toInt();
    item->setChecked(true);
    UpdateScaleButton();
    RunEvaluation();
}

void MainWindow::sbUpClick() {
    session_->Decimals = std::min(session_->Decimals + 1, kMaxButtonDecimals);
    UpdateDecimalsLabel();
}

void MainWindow::sbDownClick() {
    session_->Decimals = std::max(session_->Decimals - 1, 0);
    UpdateDecimalsLabel();
}

void MainWindow::SbScaleClick() {
    PopupScale->popup(SbScale->mapToGlobal(QPoint(0, SbScale->height())));
}

void MainWindow::siteClick() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSiteAddress)));
}

void MainWindow::rvJump(const QString& name) {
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

void MainWindow::rvItemHint(const QString& name, QString* hint) {
    const std::string key = name.toStdString();
    const std::string_view text = Texts().ButtonHint(key);
    if (text.empty()) return;
    // Hint lines are joined by a line feed and a carriage return; a tooltip wants one line feed.
    *hint = Utf8(text).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    rve->setFocus();
}

void MainWindow::SyncResultLineHeights() {
    if (!IsCalculatorMode()) {
        rvR->setLineHeights({});
        return;
    }
    rvR->setLineHeights(rve->LineHeights());
}

void MainWindow::rveVScrolled(int) {
    if (ResultsFollowEditor) AlignResultsWithEditor();
}

void MainWindow::AlignResultsWithEditor() {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    const int line = rve->verticalScrollBar()->value();
    const QTextBlock block = rvR->document()->findBlockByNumber(line);
    QScrollBar* bar = rvR->verticalScrollBar();
    if (block.isValid()) {
        const qreal top = rvR->document()->documentLayout()->blockBoundingRect(block).top();
        bar->setValue(qRound(top - rve->BlockTop(line)));
    } else {
        bar->setValue(bar->maximum());
    }
    syncingScroll_ = false;
}

void MainWindow::rvRVScrolled(int) {
    if (syncingScroll_) return;
    syncingScroll_ = true;
    const int line = rvR->cursorForPosition(QPoint(0, 0)).blockNumber();
    rve->verticalScrollBar()->setValue(line);
    syncingScroll_ = false;
}

} // namespace quillmox
