// The main window's secondary windows: created once with it, opened by their commands.
#include "mainwindow/tform1.h"

#include "mainwindow/about_form.h"
#include "mainwindow/date_form.h"
#include "mainwindow/find_replace.h"
#include "mainwindow/help_window.h"
#include "mainwindow/preview_form.h"
#include "mainwindow/print_document.h"

#include <QAction>

namespace quillmox {

// Builds the print component before the preview, which takes a pointer to its printer. The
// preview's print command runs the same handler as the File Print action.
void TForm1::CreateSecondaryWindows() {
    printComponent_ = std::make_unique<TPrintComponent>();
    FormAbout = new TFormAbout(*this);
    PreviewForm = new TPreviewForm(*this, &printComponent_->printer());
    PreviewForm->setPrintCommand([this] { FilePrint1Execute(); });
    FormHelp = new TFormHelp(*this);
    FormDate = new TFormDate(*this);
    FindReplace = new TFindReplace(*this);
}

void TForm1::FileFunctionExecute() {
    // Help, About, Find and Replace do nothing while the main window is hidden. The date window
    // opens regardless of visibility.
    if (!isVisible()) return;
    FormHelp->Execute();
}

void TForm1::FileDateExecute() {
    FormDate->Execute();
}

void TForm1::HelpAboutExecute() {
    if (!isVisible()) return;
    FormAbout->Execute();
}

void TForm1::EditFindExecute() {
    if (!isVisible()) return;
    FindReplace->EditFind();
}

void TForm1::EditReplaceExecute() {
    if (!isVisible()) return;
    FindReplace->EditReplace();
}

} // namespace quillmox
