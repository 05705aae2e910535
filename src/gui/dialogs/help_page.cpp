// The manual window: a text browser over the manual resource of the interface language.
#include "gui/dialogs/help_page.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the help_pages resource is registered from
// this file-scope function, which the constructor calls before Execute reads the manual.
static void InitHelpPages() {
    Q_INIT_RESOURCE(help_pages);
}

namespace quillmox {

namespace {
// The manual's link that opens the function list; the whole link text is compared, not only its
// scheme.
const QString kFunctionsLink = QStringLiteral("qmx:functions");
}

HelpPage::HelpPage(QWidget* owner, std::function<void()> showFunctions)
    : QWidget(owner, Qt::Window), showFunctions_(std::move(showFunctions)) {
    InitHelpPages();
    setObjectName(QStringLiteral("HelpPage"));
    resize(640, 560);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("HelpText"));
    // The browser opens no link by itself. The handler below sends the function link to
    // showFunctions_, http and https links to the system browser, and fragment links to a scroll
    // within the loaded manual; any other link does nothing.
    browser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.toString() == kFunctionsLink) {
            // An empty showFunctions_ makes the function link do nothing.
            if (showFunctions_) showFunctions_();
        } else if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")) {
            QDesktopServices::openUrl(link);
        } else if (link.hasFragment()) {
            browser->scrollToAnchor(link.fragment());
        }
    });
}

QString HelpPage::ManualResource(InterfaceLanguage language) {
    return language == InterfaceLanguage::English ? QStringLiteral(":/help/manual_en.html")
                                                  : QStringLiteral(":/help/manual_ru.html");
}

void HelpPage::Execute(InterfaceLanguage language, const QString& title) {
    setWindowTitle(title);
    QFile file(ManualResource(language));
    // When the resource cannot be opened, the browser keeps what it showed before.
    if (file.open(QIODevice::ReadOnly)) browser->setHtml(QString::fromUtf8(file.readAll()));
    // Centres the window on its owner only on the first Execute; later calls keep the place the
    // user left it. Example: a 640 by 560 window over an owner centred at (800, 450) gets its top
    // left near (480, 170).
    if (!placed_ && parentWidget()) {
        placed_ = true;
        QRect r(QPoint(0, 0), size());
        r.moveCenter(parentWidget()->geometry().center());
        move(r.topLeft());
    }
    show();
    // raise and activateWindow also bring forward a window that was already open.
    raise();
    activateWindow();
}

void HelpPage::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window; every other key gets QWidget's own handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillmox
