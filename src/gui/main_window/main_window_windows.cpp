// The main window's secondary windows: created once with it, opened by their commands.
#include "gui/main_window/main_window.h"

#include "gui/dialogs/about_box.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/editor/find_replace.h"
#include "gui/printing/print_document.h"
#include "gui/printing/print_preview.h"
#include "quillmox/core.h"

#include <QAction>

namespace quillmox {

// Bundles the callbacks a secondary window uses to reach back into this window. The texts are
// looked up anew on each call, and onTop reads the OnTop action's check state at the moment it is
// asked.
OwnerWindow MainWindow::Owner() {
    OwnerWindow owner;
    owner.widget = this;
    owner.texts = [this]() -> const InterfaceTexts& { return Texts(); };
    owner.onTop = [this] { return action(ActionId::OnTop)->isChecked(); };
    owner.showMessage = [this](const QString& caption, const QString& text, QMessageBox::Icon icon) {
        ShowMessageBox(caption, text, icon);
    };
    owner.confirm = [this](const QString& text) { return AskQuestion(text) == QMessageBox::Yes; };
    return owner;
}

// While the dark scheme is shown, the dark styles are the ones edited. Otherwise the target pairs
// the ColourSettings action's caption with the text styles, keypad and settings, with ApplyStyles
// as the callback.
ColourSettingsTarget MainWindow::StylesToEdit() {
    if (darkSchemeShown_) return DarkStylesToEdit();
    return {action(ActionId::ColourSettings)->text(), textStyles_, *keypad_, Settings,
            [this] { ApplyStyles(); }};
}

void MainWindow::CreateSecondaryWindows() {
    printComponent_ = std::make_unique<DocumentPrinter>();
    aboutBox_ = new AboutBox(Owner(), [this] { return session_->LanguageCode; });
    printPreview_ = new PrintPreview(Owner(), &printComponent_->printer());
    printPreview_->setPrintCommand([this] { Print(); });
    functionHelp_ = new FunctionHelpWindow(Owner(), *editor_, [this]() -> const std::vector<Algoritms>& {
        return session_->procedures().Loaded;
    });
    dateCalculator_ = new DateCalculator(
        Owner(), *editor_, textStyles_, bottomPanel_, [this] { return session_->LanguageCode; },
        [this] { RunEvaluation(); });
    findReplace_ = new FindReplace(Owner(), *editor_);
}

// The find and replace dialogs are null-checked. findReplace_ and printPreview_ are used directly,
// so this must run only after CreateSecondaryWindows.
void MainWindow::HideOwnedWindows() {
    // Top-level children stay on the screen when their parent hides; these close with it.
    for (QWidget* owned :
         {static_cast<QWidget*>(findReplace_->findDialog), static_cast<QWidget*>(findReplace_->replaceDialog),
          static_cast<QWidget*>(printPreview_)})
        if (owned && owned->isVisible()) owned->close();
}

void MainWindow::ShowFunctionHelp() {
    // A command that arrives while the main window is hidden is dropped. ShowDateCalculator is the
    // one command here without this check.
    if (!isVisible()) return;
    functionHelp_->Execute();
}

void MainWindow::ShowDateCalculator() {
    dateCalculator_->Execute();
}

void MainWindow::ShowAboutBox() {
    if (!isVisible()) return;
    aboutBox_->Execute();
}

void MainWindow::ShowFind() {
    if (!isVisible()) return;
    findReplace_->ShowFind();
}

void MainWindow::ShowReplace() {
    if (!isVisible()) return;
    findReplace_->ShowReplace();
}

} // namespace quillmox
