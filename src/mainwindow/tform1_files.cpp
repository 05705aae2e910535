// The main window's program files: New, Open, Save, Save as, editing Proc.prg, the question about
// unsaved changes, and the file dialogs.
#include "mainwindow/tform1.h"

#include "quillmox/core.h"
#include "mainwindow/program_files.h"
#include "mainwindow/syntax_edit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace quillmox {

namespace {

// Name of the user procedures file in ProgramDir; FileNew1Execute and FileProcExecute compare
// CurrentFileName with it exactly, case included.
const QString kProcFileName = QStringLiteral("Proc.prg");
// Name filter shared by the open and the save dialog.
const QString kFilter = QStringLiteral("FoxPro (*.prg)");

} // namespace

// Returns the button the user picked. When questionHandler_ is set it answers instead and no box
// is shown. Yes is the default, so Enter means save.
QMessageBox::StandardButton TForm1::AskQuestion(const QString& text) {
    if (questionHandler_) return questionHandler_(text);
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Returns the chosen path, or an empty string when the dialog is cancelled or gives no file;
// fileDialogHandler_, when set, replaces the dialog. A save dialog accepts new names, an open
// dialog only existing files.
QString TForm1::ChooseProgramFile(bool save, const QString& start) {
    if (fileDialogHandler_) return fileDialogHandler_(save, start);
    QFileDialog dialog(this);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("prg"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QFileInfo info(start);
    // An empty start opens in ProgramDir; otherwise the dialog opens in start's folder with its
    // name preselected, e.g. "/work/a.prg" opens /work with a.prg selected.
    dialog.setDirectory(start.isEmpty() ? ProgramDir : info.absolutePath());
    if (!start.isEmpty()) dialog.selectFile(info.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

// Shows one error box with the path in native separators and the reason on a second line; the
// language follows the ViewRussian check mark at the time of the call.
void TForm1::ReportFileError(bool writing, const QString& path, const QString& reason) {
    const bool russian = ViewRussian->isChecked();
    QString text;
    if (writing)
        text = russian ? QStringLiteral("Не удалось записать файл %1\n%2")
                       : QStringLiteral("Cannot write the file %1\n%2");
    else
        text = russian ? QStringLiteral("Не удалось прочитать файл %1\n%2")
                       : QStringLiteral("Cannot read the file %1\n%2");
    ShowErrorBox(text.arg(QDir::toNativeSeparators(path), reason));
}

// Returns true when the caller may go on and drop the text: nothing changed, no file is current,
// the answer was No, or the answer was Yes and the save succeeded. Cancel, closing the box or a
// failed save return false.
bool TForm1::AskToSaveChanges() {
    // With no CurrentFile there is no name to put in the question, so a changed unnamed text is
    // not asked about.
    if (!TextChanged || CurrentFile.isEmpty()) return true;
    // The question is Russian in both interface languages.
    switch (
        AskQuestion(QStringLiteral("Сохранить изменения в файле ") + CurrentFile + QStringLiteral(" ?"))) {
    case QMessageBox::Yes:
        return FileSave1Execute();
    case QMessageBox::No:
        return true;
    // Cancel, or any other button a handler returns, stops the caller.
    default:
        return false;
    }
}

// Ignored while the window is hidden.
void TForm1::FileNew1Execute() {
    if (!isVisible()) return;
    // A program whose file cannot be written is not thrown away.
    if (!IsCalculatorMode() && !FileSave1Execute()) return;
    // Read before ViewCalcExecute, which clears CurrentFileName.
    const bool wasProcFile = CurrentFileName == kProcFileName;
    // Leaving Proc.prg editing returns to calculator mode, which also clears the editor, the
    // results and the file names.
    if (ProcFileMode) {
        ProcFileMode = false;
        ViewCalcExecute();
    }
    // After Proc.prg was edited its procedures are loaded again, so the new text takes effect.
    if (wasProcFile) {
        LoadUserProcedures();
        CurrentFileName.clear();
    }
    rve->clear();
    rvR->clearLines();
    SyncResultLineHeights();
    // Marking the cleared text unmodified keeps the next Save and the unsaved-changes question
    // from acting on it.
    rve->document()->setModified(false);
    TextChanged = false;
    rve->viewport()->update();
}

void TForm1::FileOpen1Execute() {
    if (!isVisible()) return;
    // The file is chosen before the question about unsaved changes, so cancelling the dialog
    // changes nothing.
    const QString path = ChooseProgramFile(false, openDialogFileName_);
    if (path.isEmpty()) return;
    if (!AskToSaveChanges()) return;
    OpenProgramFile(path);
}

// On a read error it reports, returns false and leaves the editor, the current file and the title
// as they were. The format read is kept in currentFileFormat_ so Save writes the file back the
// same way.
bool TForm1::OpenProgramFile(const QString& path) {
    QString text;
    ProgramFileFormat format;
    QString error;
    if (!ReadProgramFile(path, text, format, &error)) {
        ReportFileError(false, path, error);
        return false;
    }
    rve->setPlainText(text);
    // Loading the text is not an edit the user can undo.
    rve->document()->clearUndoRedoStacks();
    rve->document()->setModified(false);
    CurrentFile = path;
    ViewProgram->setChecked(true);
    SyncResultLineHeights();
    SetTitle(ModeTitle(), QLatin1Char(' ') + RelativeName(path));
    CurrentFileName = RelativeName(path);
    // openDialogFileName_ is both the dialogs' starting point and the path FileSave1Execute writes
    // to.
    openDialogFileName_ = path;
    currentFileFormat_ = format;
    TextChanged = false;
    return true;
}

// Returns true when nothing needs saving or the text was written; false after a reported write
// error or a failed Save as. A text with no file goes through Save as.
bool TForm1::FileSave1Execute() {
    if (!rve->document()->isModified()) return true;
    if (openDialogFileName_.isEmpty()) {
        if (!FileSaveAs1Execute()) return false;
    } else {
        QString error;
        if (!WriteProgramFile(openDialogFileName_, rve->toPlainText(), currentFileFormat_, &error)) {
            ReportFileError(true, openDialogFileName_, error);
            return false;
        }
    }
    // The saved text counts as unchanged for AskToSaveChanges and the next Save.
    rve->document()->setModified(false);
    TextChanged = false;
    return true;
}

bool TForm1::FileSaveAs1Execute() {
    const QString path = ChooseProgramFile(true, openDialogFileName_);
    if (path.isEmpty()) return true; // cancelled: nothing changes
    // A copy: the current file, the title and the file Save writes to stay as they were.
    ProgramFileFormat format = currentFileFormat_;
    QString error;
    if (!WriteProgramFile(path, rve->toPlainText(), format, &error)) {
        ReportFileError(true, path, error);
        return false;
    }
    return true;
}

// Switches to editing Proc.prg in ProgramDir, creating the file when it is absent. Unsaved changes
// are asked about first; a failure to create or read the file is reported and the current text
// stays loaded.
void TForm1::FileProcExecute() {
    const QString path = ProgramDir + QLatin1Char('/') + kProcFileName;
    if (!AskToSaveChanges()) return;
    QString error;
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
    // Called before the title is set here, because ViewProgramExecute sets a title of its own.
    ViewProgramExecute();
    ProcFileMode = true;
    CurrentFileName = kProcFileName;
    CurrentFile = path;
    // The title shows titlePart1_ and the full path of Proc.prg rather than a name relative to the
    // program folder.
    SetTitle(titlePart1_ + QLatin1Char(' '), QLatin1Char(' ') + CurrentFile);
    rve->setPlainText(text);
    rve->document()->clearUndoRedoStacks();
    rve->document()->setModified(false);
    openDialogFileName_ = CurrentFile;
    currentFileFormat_ = format;
    TextChanged = false;
}

} // namespace quillmox
