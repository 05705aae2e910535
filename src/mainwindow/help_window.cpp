// The function help window: the list of groups built as nested tables, its marks and links, and
// the insertion of calls and statement skeletons into the main editor.
#include "mainwindow/help_window.h"


#include "quillmox/core.h"
#include "mainwindow/help_entries.h"
#include "mainwindow/key_preview.h"
#include "mainwindow/on_top.h"
#include "mainwindow/syntax_edit.h"
#include "mainwindow/text_styles.h"
#include "mainwindow/tform1.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quillmox {

namespace {

// The button panel has a fixed height, and both buttons are centred vertically inside it.
constexpr int kPanelHeight = 41;
constexpr int kButtonGap = 5;
constexpr int kButtonRightGap = 15;
// This is the side of a mark picture in logical pixels. It is also the width and height given in
// each img tag.
constexpr int kMarkSize = 13;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Picture of a mark: 0 closed, 1 open, 2 closed under the mouse, 3 open under the mouse.
QPixmap MarkPicture(int picture, qreal ratio) {
    // The pixmap is allocated in device pixels and tagged with the ratio, so it stays sharp on
    // scaled screens. Ratio 2 gives 26x26 pixels drawn in 13x13 coordinates.
    QPixmap pixmap(QSize(kMarkSize, kMarkSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool hot = picture >= 2;
    const bool open = picture % 2 == 1;
    // The half-pixel offset puts the 1-pixel outline on pixel centres while antialiasing is off.
    const QRectF box(0.5, 0.5, kMarkSize - 1, kMarkSize - 1);
    p.setPen(QPen(hot ? QColor(0, 0, 160) : QColor(128, 128, 128), 1));
    p.setBrush(hot ? QColor(210, 230, 255) : QColor(Qt::white));
    p.drawRect(box);
    p.setPen(QPen(hot ? QColor(0, 0, 160) : QColor(0, 0, 0), 1.5));
    const qreal c = kMarkSize / 2.0;
    // The horizontal bar is always drawn, and the vertical bar only when the group is closed,
    // giving a plus or a minus.
    p.drawLine(QPointF(3, c), QPointF(kMarkSize - 3, c));
    if (!open) p.drawLine(QPointF(c, 3), QPointF(c, kMarkSize - 3));
    return pixmap;
}

// Each group has its own resource URL, so its picture can be replaced by registering that URL
// again.
QString MarkUrl(int k) {
    return QStringLiteral("qmx-mark:%1").arg(k);
}

} // namespace

TFormHelp::TFormHelp(TForm1& main) : QWidget(&main, Qt::Window), main_(main) {
    setObjectName(QStringLiteral("FormHelp"));
    resize(560, 460);
    rvF = new QTextBrowser(this);
    rvF->setObjectName(QStringLiteral("rvF"));
    // Clicks are handled by rvRJump rather than by navigation, so the shown list is never replaced
    // by a link target.
    rvF->setOpenLinks(false);
    rvF->setOpenExternalLinks(false);
    rvF->document()->setDefaultStyleSheet(
        QStringLiteral("a { color: #008000; text-decoration: underline; }"));
    QFont font(TTextStyles::DrawnFamily(QStringLiteral("Arial")));
    font.setPointSize(10);
    rvF->document()->setDefaultFont(font);

    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFixedHeight(kPanelHeight);
    BitBtn1 = new QPushButton(Panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(Panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->resize(96, 27);
        // Both buttons only close the window. Insertion happens through the item links.
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(rvF, 1);
    layout->addWidget(Panel, 0);

    connect(rvF, &QTextBrowser::anchorClicked, this, &TFormHelp::rvRJump);
    connect(rvF, &QTextBrowser::highlighted, this, &TFormHelp::Hover);
    keys_ = new TKeyPreview(this, [this](QKeyEvent* e) { return EscapeClosesEnterMovesFocus(this, e); });
    // groups_ and kHelpGroups are walked by the same index here and in FormActivate.
    for (std::size_t k = 0; k < groups_.size(); ++k)
        groups_[k].Code = kHelpGroups[k].code;
}

void TFormHelp::Execute() {
    // insertion_ is cleared on each opening, so afterwards it holds only text inserted during this
    // showing.
    insertion_.clear();
    const bool onTop = main_.ViewOnTop->isChecked();
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    // The window is centred on screen only on its first opening. Later openings keep wherever it
    // was moved.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    activation_.ShowAndActivate(this, [this] { FormActivate(); });
}

void TFormHelp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    activation_.OnChange(this, event, [this] { FormActivate(); });
}

void TFormHelp::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QWidget::hideEvent(event);
}

void TFormHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceButtons();
}

void TFormHelp::PlaceButtons() {
    // Buttons are placed by hand from the right edge. For a width of 560 and buttons of 96x27,
    // BitBtn2 sits at x 449 and BitBtn1 at 348, both at y 7.
    const int top = (Panel->height() - BitBtn2->height()) / 2;
    BitBtn2->move(width() - BitBtn2->width() - kButtonRightGap, top);
    BitBtn1->move(BitBtn2->x() - BitBtn1->width() - kButtonGap, top);
}

void TFormHelp::FormActivate() {
    const InterfaceTexts& t = main_.Texts();
    setWindowTitle(Utf8(t[TextId::FileFunctionHint]));
    BitBtn1->setText(Utf8(t[TextId::OkText]));
    BitBtn2->setText(Utf8(t[TextId::ExitText]));
    // Every activation resets the list: titles are reread in the current language, and only the
    // first group starts expanded.
    for (std::size_t k = 0; k < groups_.size(); ++k) {
        groups_[k].Title = Utf8(t[kHelpGroups[k].title]);
        groups_[k].Code = kHelpGroups[k].code;
        groups_[k].Expanded = k == 0;
    }
    hoverGroup_ = -1;
    BuildList();
}

void TFormHelp::SetMarkPictures() {
    // Pictures are registered again at the current device pixel ratio, matching the mark and hover
    // states of every group.
    const qreal ratio = devicePixelRatioF();
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const int picture =
            (groups_[static_cast<std::size_t>(k)].Expanded ? 1 : 0) + (k == hoverGroup_ ? 2 : 0);
        rvF->document()->addResource(QTextDocument::ImageResource, QUrl(MarkUrl(k)),
                                     MarkPicture(picture, ratio));
    }
}

void TFormHelp::BuildList() {
    // setHtml resets the scroll bar, so the position is saved before the rebuild and restored
    // after it.
    const int scroll = rvF->verticalScrollBar()->value();
    SetMarkPictures();
    QString html = QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        // In each group row, the mark links to fn:k and the title links to group:k. rvRJump
        // toggles the group for both.
        html += QStringLiteral("<tr><td><a href=\"fn:%1\"><img src=\"%2\" width=\"%3\" height=\"%3\"></a>"
                               "&nbsp;<a href=\"group:%1\">%4</a>")
                    .arg(k)
                    .arg(MarkUrl(k))
                    .arg(kMarkSize)
                    .arg(g.Title.toHtmlEscaped());
        // An expanded group's entries are nested as a bordered table inside the same cell.
        if (g.Expanded) html += BuildGroup(k);
        html += QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    rvF->setHtml(html);
    rvF->verticalScrollBar()->setValue(scroll);
}

QString TFormHelp::BuildGroup(int k) const {
    const InterfaceTexts& t = main_.Texts();
    // The entries depend on the group code, the interface texts and the loaded procedures, so they
    // are fetched anew on every build.
    const std::vector<HelpEntry> entries =
        HelpGroupEntries(groups_[static_cast<std::size_t>(k)].Code, t, main_.session().procedures().Loaded);
    QString html =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                       "style=\"border-color: #c0c0c0; border-style: solid; border-collapse: collapse;\">");
    html += QStringLiteral(
                "<tr><td width=\"200\" bgcolor=\"#00ffff\"><b><font color=\"#0000ff\">%1</font></b></td>"
                "<td bgcolor=\"#00ffff\"><b><font color=\"#0000ff\">%2</font></b></td></tr>")
                .arg(Utf8(t[TextId::NameTitle]).toHtmlEscaped(),
                     Utf8(t[TextId::DescriptionTitle]).toHtmlEscaped());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Item links carry the group and entry index, for example item:2:5. Descriptions are cut
        // to kHelpDescriptionLimit characters.
        html += QStringLiteral("<tr><td width=\"200\"><a href=\"item:%1:%2\">%3</a></td>"
                               "<td><i><font color=\"#800000\">%4</font></i></td></tr>")
                    .arg(k)
                    .arg(i)
                    .arg(entries[i].name.toHtmlEscaped(),
                         entries[i].description.left(kHelpDescriptionLimit).toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    return html;
}

void TFormHelp::Hover(const QUrl& link) {
    const QString s = link.toString();
    int hover = -1;
    // Only mark links set a hover group. An empty URL, which QTextBrowser sends when the mouse
    // leaves a link, or a group: link gives -1 and clears the highlight.
    if (s.startsWith(QLatin1String("fn:"))) hover = s.mid(3).toInt();
    // An unchanged hover returns early, so moving within one link does not redraw.
    if (hover == hoverGroup_) return;
    hoverGroup_ = hover;
    SetMarkPictures();
    // Only the viewport is repainted. The HTML is not rebuilt, so scroll and layout stay put.
    rvF->viewport()->update();
}

void TFormHelp::rvRJump(const QUrl& link) {
    const QString s = link.toString();
    // The link is split on colons: "item:2:5" gives item, 2 and 5. A number that does not parse
    // reads as 0.
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() < 2) return;
    const int k = parts[1].toInt();
    if (k < 0 || k >= static_cast<int>(groups_.size())) return;
    if (parts[0] == QLatin1String("fn") || parts[0] == QLatin1String("group")) {
        groups_[static_cast<std::size_t>(k)].Expanded = !groups_[static_cast<std::size_t>(k)].Expanded;
        BuildList();
        return;
    }
    if (parts[0] != QLatin1String("item") || parts.size() < 3) return;
    // Entries are fetched again at click time, so the index from the link is checked against the
    // current list.
    const std::vector<HelpEntry> entries = HelpGroupEntries(
        groups_[static_cast<std::size_t>(k)].Code, main_.Texts(), main_.session().procedures().Loaded);
    const std::size_t i = parts[2].toUInt();
    if (i < entries.size()) Insert(entries[i].name);
}

void TFormHelp::Insert(const QString& linkText) {
    // Nothing can be written into a main window that sits hidden in the tray.
    if (!main_.isVisible()) return;
    // HelpInsertionFor gives the text to write and how many characters the caret steps back after
    // it.
    const HelpInsertion insertion = HelpInsertionFor(linkText);
    insertion_ = insertion.text;
    // The main window is activated before the editor gets focus, so typing continues there.
    main_.activateWindow();
    main_.rve->setFocus();
    QTextCursor cursor = main_.rve->textCursor();
    cursor.insertText(insertion.text);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, insertion.caretBack);
    main_.rve->setTextCursor(cursor);
    close();
}

// Links are clicked by their visible text. Group titles are searched first, then entry names in
// expanded groups only, and the return value says whether a match was found.
bool TFormHelp::ClickLink(const QString& text) {
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        if (g.Title == text) {
            rvRJump(QUrl(QStringLiteral("group:%1").arg(k)));
            return true;
        }
    }
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        if (!g.Expanded) continue;
        const std::vector<HelpEntry> entries =
            HelpGroupEntries(g.Code, main_.Texts(), main_.session().procedures().Loaded);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == text) {
                rvRJump(QUrl(QStringLiteral("item:%1:%2").arg(k).arg(i)));
                return true;
            }
        }
    }
    return false;
}

} // namespace quillmox
