// The about box: its content built anew at every activation, its links and its size.
#include "mainwindow/about_form.h"


#include "quillmox/core.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/on_top.h"
#include "mainwindow/site_link.h"
#include "mainwindow/text_styles.h"
#include "mainwindow/tform1.h"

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

namespace quillmox {

namespace {

// The least top margin, in pixels, CentreContent gives the text.
constexpr int kTopMargin = 10;
// Pixels added per step in GrowUntilNoScrollBar.
constexpr int kGrowStep = 5;

// Passes the size explicitly, so the view need not end in a NUL.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct AboutTexts {
    const char* caption;
    const char* close;
    const char* computer;
    const char* user;
    const char* memory;
    const char* free;
    const char* credit;
    const char* closing;
};

// Chosen by FormActivate when the session's language code is "rus"; any other code gets kEnglish.
constexpr AboutTexts kRussian = {"О программе",
                                 "Закрыть",
                                 "Компьютер",
                                 "Пользователь",
                                 "Память",
                                 "Свободно",
                                 "Калькулятор с языком xBase: выражения, программы, функции пользователя",
                                 "Сделано разработчиками Quillmox"};
constexpr AboutTexts kEnglish = {"About program",
                                 "Close",
                                 "Computer",
                                 "User",
                                 "Memory",
                                 "Free",
                                 "A calculator with an xBase language: expressions, programs, user functions",
                                 "Made by the Quillmox developers"};

// The about box's own styles, as spans of HTML.
QString Span(const QString& text, const char* style) {
    // The text is HTML-escaped, so a computer or user name holding "<" or "&" shows as written.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), text.toHtmlEscaped());
}
constexpr const char* kStyleBlue = "color: #0000ff;";
constexpr const char* kStyleKeywords = "color: #800000; font-style: italic;";
constexpr const char* kStyleAbout = "color: #800080; font-weight: bold; font-size: 8pt;";
constexpr const char* kStyleTitle = "color: #800080; font-weight: bold; text-decoration: underline;";
constexpr const char* kStyleCredit = "color: #000080; font-weight: bold;";

} // namespace

TFormAbout::TFormAbout(TForm1& main) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("FormAbout"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    rvA = new QTextBrowser(this);
    rvA->setObjectName(QStringLiteral("rvA"));
    // The browser does not follow links itself; clicks arrive through anchorClicked at rvAJump,
    // which passes them to openLink_.
    rvA->setOpenLinks(false);
    rvA->setFrameShape(QFrame::NoFrame);
    rvA->setFocusPolicy(Qt::NoFocus);
    QPalette pal = rvA->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
    rvA->setPalette(pal);
    QFont font(TTextStyles::DrawnFamily(QStringLiteral("Arial")));
    font.setPointSize(10);
    rvA->document()->setDefaultFont(font);
    rvA->document()->setDocumentMargin(12);
    rvA->document()->setDefaultStyleSheet(
        QStringLiteral("a { color: #008000; font-weight: bold; text-decoration: underline; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rvA);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    // The button is not in the layout: PlaceCloseButton puts it in the lower-right corner on every
    // show and resize and raises it above the browser.
    BitBtn1->resize(90, 27);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    connect(rvA, &QTextBrowser::anchorClicked, this, &TFormAbout::rvAJump);
    // Only Escape without modifiers is claimed (true) and closes the box; other keys return false
    // and are left alone.
    new TKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        return false;
    });
    // facts_ and openLink_ are members, so other sources can be set; FormActivate falls back to an
    // empty SystemFacts when facts_ is empty.
    facts_ = ReadSystemFacts;
    openLink_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    resize(420, 290);
}

void TFormAbout::Execute() {
    const bool onTop = main_.ViewOnTop->isChecked();
    // The on-top state is applied at every call, following the main window's menu item.
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    ShowFromTray();
}

void TFormAbout::ShowFromTray() {
    // Centred on the screen only at the first showing; later showings keep wherever the box was
    // left. The larger of frame and client size is used, as the frame size may be smaller before
    // the window has been shown.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // Content is built on activation first, and only then grown, since the scroll bars are
    // measured against that content.
    activation_.ShowAndActivate(this, [this] { FormActivate(); });
    GrowUntilNoScrollBar();
}

void TFormAbout::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    activation_.OnChange(this, event, [this] { FormActivate(); });
}

void TFormAbout::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

void TFormAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceCloseButton();
}

void TFormAbout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize changes the viewport, so the button is moved back to its corner and the top margin
    // recomputed.
    PlaceCloseButton();
    CentreContent();
}

void TFormAbout::PlaceCloseButton() {
    BitBtn1->move(width() - BitBtn1->width() - 12, height() - BitBtn1->height() - 10);
    BitBtn1->raise();
}

void TFormAbout::FormActivate() {
    // The whole content is rebuilt at each activation, so a language change or new memory figures
    // appear the next time the box is shown.
    const AboutTexts& t = main_.session().LanguageCode == "rus" ? kRussian : kEnglish;
    setWindowTitle(QString::fromUtf8(t.caption));
    BitBtn1->setText(QString::fromUtf8(t.close));
    const SystemFacts facts = facts_ ? facts_() : SystemFacts{};
    const QString title = Utf8(main_.Texts()[TextId::CalculatorTitle]) + QLatin1String(kVersionText);
    const QString site = QString::fromLatin1(kSiteAddress);
    const QString mail = QString::fromLatin1(kContactAddress);
    auto label = [](const char* text) {
        return Span(QString::fromUtf8(text) + QStringLiteral(": "), kStyleBlue);
    };
    QString html;
    html += QStringLiteral("<p align=\"center\">%1</p>").arg(Span(title, kStyleTitle));
    html += QStringLiteral("<p align=\"center\">%1</p>").arg(Span(QString::fromUtf8(t.credit), kStyleCredit));
    // The address serves as both link target and text; it is escaped before going into the HTML.
    html += QStringLiteral("<p align=\"center\"><a href=\"mailto:%1\">%1</a></p>").arg(mail.toHtmlEscaped());
    html += QStringLiteral("<p align=\"center\"><a href=\"%1\">%1</a></p>").arg(site.toHtmlEscaped());
    html += QStringLiteral("<hr>");
    html += QStringLiteral("<p>%1%2</p>").arg(label(t.computer), Span(facts.computerName, kStyleKeywords));
    html += QStringLiteral("<p>%1%2</p>").arg(label(t.user), Span(facts.userName, kStyleKeywords));
    html += QStringLiteral("<p>%1%2 %3%4</p>")
                .arg(label(t.memory), Span(TotalMemoryText(facts.totalMemory), kStyleKeywords), label(t.free),
                     Span(FreeMemoryText(facts.freeMemory), kStyleKeywords));
    html += QStringLiteral("<p></p><p>%1</p>").arg(Span(QString::fromUtf8(t.closing), kStyleAbout));
    rvA->setHtml(html);
    CentreContent();
}

// spare is the viewport height less the content's height without its current margins; half of it
// becomes the top margin, at least kTopMargin. Example: viewport 250, document 190 with margins 10
// and 12, content 168, spare 82, top margin 41. A change under half a pixel is skipped, so no
// relayout happens when nothing would move.
void TFormAbout::CentreContent() {
    QTextDocument* doc = rvA->document();
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    const qreal spare =
        rvA->viewport()->height() - (doc->size().height() - format.topMargin() - format.bottomMargin());
    const qreal margin = std::max<qreal>(kTopMargin, spare / 2);
    if (qAbs(format.topMargin() - margin) < 0.5) return;
    format.setTopMargin(margin);
    doc->rootFrame()->setFrameFormat(format);
}

void TFormAbout::GrowUntilNoScrollBar() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 4096-pixel square is the limit.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 4096, 4096);
    // Grow in small steps until the whole content fits, but never past the screen.
    for (int i = 0; i < 400; ++i) {
        const bool tall = rvA->verticalScrollBar()->maximum() > 0 && height() + kGrowStep <= area.height();
        const bool wide = rvA->horizontalScrollBar()->maximum() > 0 && width() + kGrowStep <= area.width();
        if (!tall && !wide) break;
        resize(width() + (wide ? kGrowStep : 0), height() + (tall ? kGrowStep : 0));
    }
}

void TFormAbout::rvAJump(const QUrl& link) {
    // With no openLink_ set, a click does nothing.
    if (openLink_) openLink_(link);
}

} // namespace quillmox
