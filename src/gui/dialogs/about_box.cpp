// The about box: its content built anew at every activation, its links and its size.
#include "gui/dialogs/about_box.h"

#include "gui/app/utf8_text.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/key_preview.h"
#include "gui/editor/text_styles.h"
#include "gui/main_window/site_link.h"

#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace quillmox {

namespace {

constexpr int kTopMargin = 10;
constexpr int kGrowStep = 5;

// The about box's own styles, as spans of HTML.
QString Span(const QString& text, const char* style) {
    // The text is HTML-escaped so that names containing < or & show as written; the style is
    // inserted as it is.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), text.toHtmlEscaped());
}
constexpr const char* kStyleBlue = "color: #0000ff;";
constexpr const char* kStyleKeywords = "color: #800000; font-style: italic;";
constexpr const char* kStyleAbout = "color: #800080; font-weight: bold; font-size: 8pt;";
constexpr const char* kStyleTitle = "color: #800080; font-weight: bold; text-decoration: underline;";
constexpr const char* kStyleCredit = "color: #000080; font-weight: bold;";

} // namespace

AboutBox::AboutBox(OwnerWindow owner, std::function<std::string()> languageCode)
    : QDialog(owner.widget), owner_(std::move(owner)), languageCode_(std::move(languageCode)) {
    setObjectName(QStringLiteral("FormAbout"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    infoView = new QTextBrowser(this);
    infoView->setObjectName(QStringLiteral("rvA"));
    // Clicks do not navigate the browser; anchorClicked reaches LinkClicked and from there
    // openLink_.
    infoView->setOpenLinks(false);
    infoView->setFrameShape(QFrame::NoFrame);
    infoView->setFocusPolicy(Qt::NoFocus);
    QPalette pal = infoView->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
    infoView->setPalette(pal);
    QFont font(TextStyles::DrawnFamily(QStringLiteral("Arial")));
    font.setPointSize(10);
    infoView->document()->setDefaultFont(font);
    infoView->document()->setDocumentMargin(12);
    infoView->document()->setDefaultStyleSheet(
        QStringLiteral("a { color: #008000; font-weight: bold; text-decoration: underline; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(infoView);
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("BitBtn1"));
    // Not auto-default, so focusing it does not make it the dialog's default button.
    closeButton->setAutoDefault(false);
    // The button is outside the layout and floats over the text; PlaceCloseButton sets its
    // position on every show and resize.
    closeButton->resize(90, 27);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(infoView, &QTextBrowser::anchorClicked, this, &AboutBox::LinkClicked);
    // A plain Escape closes the box and returns true to mark the key as handled; every other key,
    // including Escape with modifiers, passes on.
    new KeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        return false;
    });
    // Both hooks are replaceable members. The defaults read the system facts and hand links to the
    // desktop's handler.
    facts_ = ReadSystemFacts;
    openLink_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    resize(420, 290);
}

void AboutBox::Execute() {
    const bool onTop = owner_.onTop();
    // The owner's on-top state is copied at each Execute, so the box never sits below an on-top
    // main window.
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    ShowFromTray();
}

void AboutBox::ShowFromTray() {
    // The box is centred only on its first showing; after that it keeps wherever it was moved. The
    // size is the larger of frame and client size, since the frame may not be known before the
    // first show.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* s =
                owner_.widget->screen() ? owner_.widget->screen() : QGuiApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // Activated, which rebuilds the content, runs on activation; the growing comes after it so the
    // scroll bars reflect the new content.
    activation_.ShowAndActivate(this, [this] { Activated(); });
    GrowUntilNoScrollBar();
}

void AboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    activation_.OnChange(this, event, [this] { Activated(); });
}

void AboutBox::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Positioned on show and on resize because no layout manages the button.
    PlaceCloseButton();
}

void AboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceCloseButton();
    // The viewport height changes with the size, so the vertical centring is redone.
    CentreContent();
}

void AboutBox::PlaceCloseButton() {
    closeButton->move(width() - closeButton->width() - 12, height() - closeButton->height() - 10);
    closeButton->raise();
}

void AboutBox::Activated() {
    // The box speaks the language of the session, which a program may have switched.
    const InterfaceTexts& t =
        InterfaceTextsFor(languageCode_() == "rus" ? InterfaceLanguage::Russian : InterfaceLanguage::English);
    setWindowTitle(FromUtf8(t[TextId::AboutCaption]));
    closeButton->setText(FromUtf8(t[TextId::CloseButton]));
    // Without a facts reader the fields are empty values.
    const SystemFacts facts = facts_ ? facts_() : SystemFacts{};
    const QString title = FromUtf8(owner_.texts()[TextId::CalculatorTitle]) + QLatin1String(kVersionText);
    const QString site = QString::fromLatin1(kSiteAddress);
    const QString mail = QString::fromLatin1(kContactAddress);
    auto label = [&t](TextId id) { return Span(FromUtf8(t[id]) + QStringLiteral(": "), kStyleBlue); };
    QString html;
    html += QStringLiteral("<p align=\"center\">%1</p>").arg(Span(title, kStyleTitle));
    html += QStringLiteral("<p align=\"center\">%1</p>")
                .arg(Span(FromUtf8(t[TextId::AboutCredit]), kStyleCredit));
    html += QStringLiteral("<p align=\"center\"><a href=\"mailto:%1\">%1</a></p>").arg(mail.toHtmlEscaped());
    html += QStringLiteral("<p align=\"center\"><a href=\"%1\">%1</a></p>").arg(site.toHtmlEscaped());
    html += QStringLiteral("<hr>");
    html += QStringLiteral("<p>%1%2</p>")
                .arg(label(TextId::AboutComputer), Span(facts.computerName, kStyleKeywords));
    html += QStringLiteral("<p>%1%2</p>").arg(label(TextId::AboutUser), Span(facts.userName, kStyleKeywords));
    html += QStringLiteral("<p>%1%2 %3%4</p>")
                .arg(label(TextId::AboutMemory), Span(TotalMemoryText(facts.totalMemory), kStyleKeywords),
                     label(TextId::AboutFree), Span(FreeMemoryText(facts.freeMemory), kStyleKeywords));
    html += QStringLiteral("<p></p><p>%1</p>").arg(Span(FromUtf8(t[TextId::AboutClosing]), kStyleAbout));
    infoView->setHtml(html);
    // Re-centred after setHtml because the document's height has changed.
    CentreContent();
}

void AboutBox::CentreContent() {
    QTextDocument* doc = infoView->document();
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    // The spare height leaves out the current frame margins. Example: viewport 250, document 200
    // with 12 top and 12 bottom: content 176, spare 74, top margin 37, never less than 10.
    const qreal spare =
        infoView->viewport()->height() - (doc->size().height() - format.topMargin() - format.bottomMargin());
    const qreal margin = std::max<qreal>(kTopMargin, spare / 2);
    // A change under half a pixel is skipped, so the document is not laid out again for nothing.
    if (qAbs(format.topMargin() - margin) < 0.5) return;
    format.setTopMargin(margin);
    doc->rootFrame()->setFrameFormat(format);
}

void AboutBox::GrowUntilNoScrollBar() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, 4096x4096 stands in as the limit.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 4096, 4096);
    // Grow in small steps until the whole content fits, but never past the screen.
    for (int i = 0; i < 400; ++i) {
        // Each direction grows by 5 pixels only while its scroll bar still has range and one more
        // step fits the area; 400 steps cap the growth at 2000 pixels per direction.
        const bool tall =
            infoView->verticalScrollBar()->maximum() > 0 && height() + kGrowStep <= area.height();
        const bool wide =
            infoView->horizontalScrollBar()->maximum() > 0 && width() + kGrowStep <= area.width();
        if (!tall && !wide) break;
        resize(width() + (wide ? kGrowStep : 0), height() + (tall ? kGrowStep : 0));
    }
}

void AboutBox::LinkClicked(const QUrl& link) {
    // With no opener set, a click does nothing.
    if (openLink_) openLink_(link);
}

} // namespace quillmox
