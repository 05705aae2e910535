// The main window's secondary windows: created once with it, opened by their commands.
#include "gui/main_window/main_window.h"

#include "gui/dialogs/about_box.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/editor/find_replace.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/printing/print_preview.h"
#include "gui/printing/print_document.h"

#include <QAction>

namespace quillmox {

void MainWindow::CreateSecondaryWindows() {
    printComponent_ = std::make_unique<DocumentPrinter>();
    FormAbout = new AboutBox(*this);
    PreviewForm = new PrintPreview(*this, &printComponent_->printer());
    PreviewForm->setPrintCommand([this] { FilePrint1Execute(); });
    FormHelp = new FunctionHelpWindow(*this);
    FormDate = new DateCalculator(*this);
    findReplaceWindow = new FindReplace(*this);
}

void MainWindow::FileFunctionExecute() {
    if (!isVisible()) return;
    FormHelp->Execute();
}

void MainWindow::FileDateExecute() {
    FormDate->Execute();
}

void MainWindow::HelpAboutExecute() {
    if (!isVisible()) return;
    FormAbout->Execute();
}

void MainWindow::EditFindExecute() {
    if (!isVisible()) return;
    findReplaceWindow->EditFind();
}

void MainWindow::EditReplaceExecute() {
    if (!isVisible()) return;
    findReplaceWindow->EditReplace();
}

} // namespace quillmox
