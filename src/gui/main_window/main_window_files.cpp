// The main window's program files: New, Open, Save, Save as, editing Proc.prg, the question about
// unsaved changes, and the file dialogs.
#include "gui/main_window/main_window.h"
#include "gui/main_window/window_layout.h"

#include "gui/app/last_folders.h"
#include "gui/app/program_files.h"
#include "gui/app/text_journal.h"
#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"
#include "quillmox/core.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace quillmox {

namespace {

const QString kProcFileName = QStringLiteral("Proc.prg");
const QString kFilter = QStringLiteral("FoxPro (*.prg)");

} // namespace

QMessageBox::StandardButton MainWindow::AskQuestion(const QString& text) {
    if (questionHandler_) return questionHandler_(text);
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(FromUtf8(Texts()[TextId::SaveButton]));
    box.button(QMessageBox::Discard)->setText(FromUtf8(Texts()[TextId::DontSaveButton]));
    box.button(QMessageBox::Cancel)->setText(FromUtf8(Texts()[TextId::CancelButton]));
    // Enter must never save over a file or drop changes by accident.
    box.setDefaultButton(QMessageBox::Cancel);
    WidenForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Save:
        return QMessageBox::Yes;
    case QMessageBox::Discard:
        return QMessageBox::No;
    default:
        return QMessageBox::Cancel;
    }
}

QString MainWindow::ChooseProgramFile(bool save, const QString& start) {
    const QString ini = ExtensionSettingsFile();
    if (fileDialogHandler_) {
        const QString chosen =
            fileDialogHandler_(save, start.isEmpty() ? StartFolder(ini, FileKind::Program) : start);
        RememberFolder(ini, FileKind::Program, chosen);
        return chosen;
    }
    QFileDialog dialog(this);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("prg"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QFileInfo info(start);
    dialog.setDirectory(start.isEmpty() ? StartFolder(ini, FileKind::Program) : info.absolutePath());
    if (!start.isEmpty()) dialog.selectFile(info.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    RememberFolder(ini, FileKind::Program, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void MainWindow::ReportFileError(bool writing, const QString& path, const QString& reason) {
    const QString text = FromUtf8(Texts()[writing ? TextId::FileWriteFailed : TextId::FileReadFailed]);
    ShowErrorBox(text.arg(QDir::toNativeSeparators(path), reason));
}

bool MainWindow::AskToSaveChanges(bool evenUnnamed) {
    // A changed program kept aside while the calculator is shown is asked about in its own mode.
    if (editorHoldsCalculator_ && otherModeText_.modified && !otherModeText_.currentFile.isEmpty())
        SwitchToProgramMode();
    if (!TextChanged) return true;
    // A program without a file lives on in the journal; only what would drop it asks about it.
    const bool unnamed = CurrentFile.isEmpty();
    if (unnamed && (!evenUnnamed || IsCalculatorMode())) return true;
    const QString question = unnamed ? FromUtf8(Texts()[TextId::SaveNewProgramQuestion])
                                     : FromUtf8(Texts()[TextId::SaveChangesQuestion]).arg(CurrentFile);
    switch (AskQuestion(question)) {
    case QMessageBox::Yes:
        return SaveFile();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::NewFile() {
    if (!isVisible()) return;
    // A changed program is saved, dropped or kept as the user answers; one whose file cannot be
    // written is not thrown away.
    if (!IsCalculatorMode() && !AskToSaveChanges(true)) return;
    const bool wasProcFile = CurrentFileName == kProcFileName;
    if (ProcFileMode) {
        // Leaving the saved procedures file: back to the calculator and its text; program mode
        // starts afresh.
        ProcFileMode = false;
        SwitchToCalculatorMode();
        otherModeText_ = {};
        LoadUserProcedures();
        return;
    }
    if (wasProcFile) {
        LoadUserProcedures();
        CurrentFileName.clear();
    }
    editor_->clear();
    resultsView_->clearLines();
    UpdateResultsLayout();
    editor_->document()->setModified(false);
    TextChanged = false;
    if (!IsCalculatorMode()) {
        // A new program has no file yet: the next Save asks for a name.
        CurrentFile.clear();
        CurrentFileName.clear();
        openDialogFileName_.clear();
        SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    }
    editor_->viewport()->update();
}

void MainWindow::OpenFile() {
    if (!isVisible()) return;
    const QString path = ChooseProgramFile(false, openDialogFileName_);
    if (path.isEmpty()) return;
    if (!AskToSaveChanges()) return;
    OpenProgramFile(path);
}

bool MainWindow::OpenProgramFile(const QString& path) {
    QString text;
    ProgramFileFormat format;
    QString error;
    if (!ReadProgramFile(path, text, format, &error)) {
        ReportFileError(false, path, error);
        return false;
    }
    if (editorHoldsCalculator_) SwapModeTexts(); // the calculator's text is kept
    action(ActionId::ProgramMode)->setChecked(true);
    editor_->setPlainText(text);
    editor_->document()->clearUndoRedoStacks();
    editor_->document()->setModified(false);
    resultsView_->clearLines();
    CurrentFile = path;
    UpdateResultsLayout();
    SetTitle(ModeTitle(), QLatin1Char(' ') + RelativeName(path));
    CurrentFileName = RelativeName(path);
    openDialogFileName_ = path;
    currentFileFormat_ = format;
    TextChanged = false;
    return true;
}

bool MainWindow::SaveFile() {
    if (!editor_->document()->isModified()) return true;
    if (openDialogFileName_.isEmpty()) {
        if (!SaveFileAs()) return false;
    } else {
        QString error;
        if (!WriteProgramFile(openDialogFileName_, editor_->toPlainText(), currentFileFormat_, &error)) {
            ReportFileError(true, openDialogFileName_, error);
            return false;
        }
    }
    editor_->document()->setModified(false);
    TextChanged = false;
    return true;
}

bool MainWindow::SaveFileAs() {
    const QString path = ChooseProgramFile(true, openDialogFileName_);
    if (path.isEmpty()) return false; // cancelled: nothing is saved
    ProgramFileFormat format = currentFileFormat_;
    QString error;
    if (!WriteProgramFile(path, editor_->toPlainText(), format, &error)) {
        ReportFileError(true, path, error);
        return false;
    }
    // The saved file becomes the current one: the title and later Saves go to it. In calculator
    // mode the text is saved as a copy and the calculator stays without a file.
    if (!IsCalculatorMode()) {
        CurrentFile = path;
        CurrentFileName = RelativeName(path);
        openDialogFileName_ = path;
        currentFileFormat_ = format;
        ProcFileMode = false;
        editor_->document()->setModified(false);
        TextChanged = false;
        SetTitle(ModeTitle(), QLatin1Char(' ') + CurrentFileName);
    }
    return true;
}

void MainWindow::OpenProcedures() {
    const QString path = ProceduresFile();
    if (!AskToSaveChanges()) return;
    QString error;
    if (programFiles_.refused(kProcFileName)) {
        // Not opened (its text may not be the user's) nor made anew beside it: the fix is named.
        for (const ProgramFolderFiles::Refused& file : programFiles_.refusedFiles)
            if (file.name == kProcFileName)
                error = QString::fromStdString(RefusalText(file.refusal, std::string(Texts().LanguageCode())));
        ReportFileError(false, ProgramDir + QLatin1Char('/') + kProcFileName, error);
        return;
    }
    if (!EnsureFileExists(path, &error)) {
        ReportFileError(true, path, error);
        return;
    }
    QString text;
    ProgramFileFormat format;
    if (!ReadProgramFile(path, text, format, &error)) {
        ReportFileError(false, path, error);
        return;
    }
    SwitchToProgramMode();
    ProcFileMode = true;
    resultsView_->clearLines();
    CurrentFileName = kProcFileName;
    CurrentFile = path;
    SetTitle(titlePart1_ + QLatin1Char(' '), QLatin1Char(' ') + CurrentFile);
    editor_->setPlainText(text);
    editor_->document()->clearUndoRedoStacks();
    editor_->document()->setModified(false);
    openDialogFileName_ = CurrentFile;
    currentFileFormat_ = format;
    TextChanged = false;
}

QString MainWindow::JournalFile() const {
    return ProgramFile(QStringLiteral("Quillmox.journal"));
}

void MainWindow::WriteJournal() {
    if (journalTimer_) journalTimer_->stop();
    // After what the writer still holds, so the file ends with this entry.
    if (journalWriter_) journalWriter_->flush();
    if (!TextJournal(JournalFile()).Write(JournalNow())) CheckProgramFolderWritable();
}

void MainWindow::PostJournal() {
    if (!journalWriter_) {
        // A failed write says so in the window, from the window's thread.
        journalWriter_ = std::make_unique<JournalWriter>([this] {
            QMetaObject::invokeMethod(this, [this] { CheckProgramFolderWritable(); }, Qt::QueuedConnection);
        });
    }
    journalWriter_->post(JournalFile(), JournalNow());
}

JournalEntry MainWindow::JournalNow() const {
    JournalEntry entry;
    const QString shown = editor_->toPlainText();
    if (editorHoldsCalculator_) {
        entry.calculatorText = shown;
        entry.programText = otherModeText_.text;
        entry.programFile = otherModeText_.currentFile;
        entry.programModified = otherModeText_.modified;
    } else {
        entry.calculatorText = otherModeText_.text;
        entry.programText = shown;
        entry.programFile = CurrentFile;
        entry.programModified = editor_->document()->isModified();
    }
    entry.programShown = !editorHoldsCalculator_;
    return entry;
}

void MainWindow::RestoreJournal() {
    const std::optional<JournalEntry> entry = TextJournal(JournalFile()).Read();
    if (!entry) return;
    KeptModeText calculator;
    calculator.text = entry->calculatorText;
    KeptModeText program;
    program.text = entry->programText;
    program.modified = entry->programModified;
    if (!entry->programFile.isEmpty()) {
        QString text;
        ProgramFileFormat format;
        const bool readable = ReadProgramFile(entry->programFile, text, format, nullptr);
        program.currentFile = entry->programFile;
        program.currentFileName = RelativeName(entry->programFile);
        program.openDialogFileName = entry->programFile;
        program.titlePart2 = QLatin1Char(' ') + program.currentFileName;
        program.format = format;
        // An unchanged program shows its file as it is now; a changed one (or one whose file has
        // gone) the text of the journal, marked modified.
        if (readable && !entry->programModified) program.text = text;
        if (!readable) program.modified = true;
    }
    // The mode the journal was written in, unless the settings ask for the calculator at every start.
    if (!Settings.CalcMode)
        action(entry->programShown ? ActionId::ProgramMode : ActionId::CalculatorMode)->setChecked(true);
    const bool calculatorShown = IsCalculatorMode();
    otherModeText_ = calculatorShown ? std::move(calculator) : std::move(program);
    SwapModeTexts();
    editor_->document()->clearUndoRedoStacks();
    otherModeText_ = calculatorShown ? std::move(program) : std::move(calculator);
    editorHoldsCalculator_ = calculatorShown;
}

} // namespace quillmox
