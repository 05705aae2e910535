// Help › Help: the manual window, made when first asked for.
#include "gui/main_window/main_window.h"

#include "gui/dialogs/help_page.h"

#include <QAction>

namespace quillmox {

void MainWindow::ShowHelpPage() {
    if (!helpPage_) helpPage_ = new HelpPage(this, [this] { ShowFunctionHelp(); });
    QString title = action(ActionId::Help)->text();
    title.remove(QLatin1Char('&'));
    helpPage_->Execute(Texts().Language(), title);
}

} // namespace quillmox
