// The function help window: the list of groups built as nested tables, its marks and links, and
// the insertion of calls and statement skeletons into the main editor.
#include "gui/dialogs/function_help_window.h"

#include "gui/app/utf8_text.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/function_help_entries.h"
#include "gui/dialogs/key_preview.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/text_styles.h"
#include "quillmox/core.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace quillmox {

namespace {

// The button panel's height and the gaps between buttons and edge, all in logical pixels. A mark
// is 13 pixels square.
constexpr int kPanelHeight = 41;
constexpr int kButtonGap = 5;
constexpr int kButtonRightGap = 15;
constexpr int kMarkSize = 13;

// Picture of a mark: 0 closed, 1 open, 2 closed under the mouse, 3 open under the mouse.
QPixmap MarkPicture(int picture, qreal ratio) {
    // The pixmap is made in device pixels and tagged with the ratio, so the mark stays sharp on
    // high-DPI screens. The 0.5 offset puts the one-pixel frame on whole pixels.
    QPixmap pixmap(QSize(kMarkSize, kMarkSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool hot = picture >= 2;
    const bool open = picture % 2 == 1;
    const QRectF box(0.5, 0.5, kMarkSize - 1, kMarkSize - 1);
    p.setPen(QPen(hot ? QColor(0, 0, 160) : QColor(128, 128, 128), 1));
    p.setBrush(hot ? QColor(210, 230, 255) : QColor(Qt::white));
    p.drawRect(box);
    p.setPen(QPen(hot ? QColor(0, 0, 160) : QColor(0, 0, 0), 1.5));
    const qreal c = kMarkSize / 2.0;
    p.drawLine(QPointF(3, c), QPointF(kMarkSize - 3, c));
    // The horizontal bar is always drawn. The vertical bar turns it into a plus only for a closed
    // group.
    if (!open) p.drawLine(QPointF(c, 3), QPointF(c, kMarkSize - 3));
    return pixmap;
}

// Example: group 2's mark is the resource "qmx-mark:2". SetMarkPictures registers the pictures
// under these names, and the HTML of BuildList refers to them.
QString MarkUrl(int k) {
    return QStringLiteral("qmx-mark:%1").arg(k);
}

} // namespace

FunctionHelpWindow::FunctionHelpWindow(OwnerWindow owner, CodeEditor& editor,
                                       std::function<const std::vector<Algoritms>&()> procedures)
    : QWidget(owner.widget, Qt::Window), owner_(std::move(owner)), editor_(editor),
      procedures_(std::move(procedures)) {
    setObjectName(QStringLiteral("FormHelp"));
    resize(560, 460);
    entryView = new QTextBrowser(this);
    entryView->setObjectName(QStringLiteral("rvF"));
    // The browser does not follow fn:, group: or item: links. Clicks only emit anchorClicked.
    entryView->setOpenLinks(false);
    entryView->setOpenExternalLinks(false);
    entryView->document()->setDefaultStyleSheet(
        QStringLiteral("a { color: #008000; text-decoration: underline; }"));
    QFont font(TextStyles::DrawnFamily(QStringLiteral("Arial")));
    font.setPointSize(10);
    entryView->document()->setDefaultFont(font);

    buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("Panel"));
    buttonPanel->setFixedHeight(kPanelHeight);
    okButton = new QPushButton(buttonPanel);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(buttonPanel);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {okButton, exitButton}) {
        b->setAutoDefault(false);
        b->resize(96, 27);
        // Both buttons only close the window.
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    }

    // With the exit button hidden, PlaceButtons puts the Close button at the right edge.
    exitButton->hide();
    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("Search"));
    searchField->setClearButtonEnabled(true);
    // Each change of the search text builds the whole list again.
    connect(searchField, &QLineEdit::textChanged, this, [this] { BuildList(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchField, 0);
    layout->addWidget(entryView, 1);
    layout->addWidget(buttonPanel, 0);

    connect(entryView, &QTextBrowser::anchorClicked, this, &FunctionHelpWindow::EntryClicked);
    connect(entryView, &QTextBrowser::highlighted, this, &FunctionHelpWindow::Hover);
    keys_ = new KeyPreview(this, [this](QKeyEvent* e) { return EscapeClosesEnterMovesFocus(this, e); });
    // The codes are set before the first Activated as well. The loop reads kHelpGroups[k] for each
    // group, so groups_ must not hold more entries than kHelpGroups.
    for (std::size_t k = 0; k < groups_.size(); ++k)
        groups_[k].Code = kHelpGroups[k].code;
}

void FunctionHelpWindow::Execute() {
    // insertion_ keeps what the last Insert wrote during one opening only.
    insertion_.clear();
    searchField->clear(); // each opening starts with the whole list
    const bool onTop = owner_.onTop();
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    // The window is centred on the screen only on its first opening. Later openings keep the place
    // the user moved it to.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* s =
                owner_.widget->screen() ? owner_.widget->screen() : QGuiApplication::primaryScreen()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    activation_.ShowAndActivate(this, [this] { Activated(); });
}

void FunctionHelpWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    activation_.OnChange(this, event, [this] { Activated(); });
}

void FunctionHelpWindow::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QWidget::hideEvent(event);
}

void FunctionHelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The buttons are placed by hand, not by a layout, so each resize places them again.
    PlaceButtons();
}

void FunctionHelpWindow::PlaceButtons() {
    // Example: a 27-pixel button in the 41-pixel panel gets top (41 − 27) / 2 = 7. In a window 560
    // wide the exit button goes to x = 560 − 96 − 15 = 449. With the exit button shown, OK goes to
    // 449 − 96 − 5 = 348.
    const int top = (buttonPanel->height() - exitButton->height()) / 2;
    exitButton->move(width() - exitButton->width() - kButtonRightGap, top);
    // The shown button keeps to the right edge; a second one would stand left of it.
    if (exitButton->isHidden())
        okButton->move(width() - okButton->width() - kButtonRightGap, top);
    else
        okButton->move(exitButton->x() - okButton->width() - kButtonGap, top);
}

void FunctionHelpWindow::Activated() {
    const InterfaceTexts& t = owner_.texts();
    setWindowTitle(FromUtf8(t[TextId::FileFunctionHint]));
    okButton->setText(FromUtf8(t[TextId::CloseText]));
    exitButton->setText(FromUtf8(t[TextId::ExitText]));
    searchField->setPlaceholderText(FromUtf8(t[TextId::HelpSearchPlaceholder]));
    // Each activation sets the titles in the current language and closes every group except the
    // first.
    for (std::size_t k = 0; k < groups_.size(); ++k) {
        groups_[k].Title = FromUtf8(t[kHelpGroups[k].title]);
        groups_[k].Code = kHelpGroups[k].code;
        groups_[k].Expanded = k == 0;
    }
    hoverGroup_ = -1;
    BuildList();
    // Typing starts the search at once; the field is named for a screen reader by its placeholder.
    searchField->setAccessibleName(searchField->placeholderText());
    searchField->setFocus(Qt::OtherFocusReason);
}

void FunctionHelpWindow::SetMarkPictures() {
    const qreal ratio = devicePixelRatioF();
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        // Example: an open group under the mouse gets picture 1 + 2 = 3.
        const int picture =
            (groups_[static_cast<std::size_t>(k)].Expanded ? 1 : 0) + (k == hoverGroup_ ? 2 : 0);
        // Adding a resource under the same URL replaces the earlier picture. This happens before
        // setHtml, so the new HTML shows the new marks.
        entryView->document()->addResource(QTextDocument::ImageResource, QUrl(MarkUrl(k)),
                                           MarkPicture(picture, ratio));
    }
}

void FunctionHelpWindow::BuildList() {
    // setHtml scrolls back to the top, so the position is saved first and restored after. Opening
    // a group then does not make the list jump.
    const int scroll = entryView->verticalScrollBar()->value();
    SetMarkPictures();
    QString html = QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    const bool searching = !searchField->text().trimmed().isEmpty();
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        // While searching, only the groups with matching rows are listed, each open.
        const std::vector<std::size_t> shown = ShownRows(k);
        if (searching && shown.empty()) continue;
        // The mark links to "fn:k" and the title to "group:k". EntryClicked opens or closes the
        // group for either one.
        html += QStringLiteral("<tr><td><a href=\"fn:%1\"><img src=\"%2\" width=\"%3\" height=\"%3\"></a>"
                               "&nbsp;<a href=\"group:%1\">%4</a>")
                    .arg(k)
                    .arg(MarkUrl(k))
                    .arg(kMarkSize)
                    .arg(g.Title.toHtmlEscaped());
        // While searching, each group that is listed is shown open, whatever its Expanded flag
        // says.
        if (g.Expanded || searching) html += BuildGroup(k, shown);
        html += QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    entryView->setHtml(html);
    entryView->verticalScrollBar()->setValue(scroll);
}

std::vector<std::size_t> FunctionHelpWindow::ShownRows(int k) const {
    const int code = groups_[static_cast<std::size_t>(k)].Code;
    const QString filter = searchField->text().trimmed();
    // The rows are built in both languages, so the filter matches a description in either
    // language. The names are the same in both lists.
    const std::vector<HelpEntry> russian =
        HelpGroupEntries(code, InterfaceTextsFor(InterfaceLanguage::Russian), Procedures());
    const std::vector<HelpEntry> english =
        HelpGroupEntries(code, InterfaceTextsFor(InterfaceLanguage::English), Procedures());
    std::vector<std::size_t> shown;
    // The indexes point into the sorted lists. BuildGroup and EntryClicked build those lists again
    // in the current language, in the same order.
    for (std::size_t i = 0; i < russian.size(); ++i) {
        // Both lists hold the same names in the same order; only the descriptions differ.
        const bool matches =
            filter.isEmpty() || russian[i].name.contains(filter, Qt::CaseInsensitive) ||
            russian[i].description.contains(filter, Qt::CaseInsensitive) ||
            (i < english.size() && english[i].description.contains(filter, Qt::CaseInsensitive));
        if (matches) shown.push_back(i);
    }
    return shown;
}

QString FunctionHelpWindow::BuildGroup(int k, const std::vector<std::size_t>& shown) const {
    const InterfaceTexts& t = owner_.texts();
    const std::vector<HelpEntry> entries =
        HelpGroupEntries(groups_[static_cast<std::size_t>(k)].Code, t, Procedures());
    QString html =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                       "style=\"border-color: #c0c0c0; border-style: solid; border-collapse: collapse;\">");
    html += QStringLiteral(
                "<tr><td width=\"200\" bgcolor=\"#00ffff\"><b><font color=\"#0000ff\">%1</font></b></td>"
                "<td bgcolor=\"#00ffff\"><b><font color=\"#0000ff\">%2</font></b></td></tr>")
                .arg(FromUtf8(t[TextId::NameTitle]).toHtmlEscaped(),
                     FromUtf8(t[TextId::DescriptionTitle]).toHtmlEscaped());
    for (const std::size_t i : shown) {
        // An index past the end of the current-language list is skipped.
        if (i >= entries.size()) continue;
        // A row links to "item:k:i". Its description is cut to kHelpDescriptionLimit characters
        // before escaping.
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

void FunctionHelpWindow::Hover(const QUrl& link) {
    const QString s = link.toString();
    int hover = -1;
    // Only a mark link sets a hover group. A title, a row or no link gives −1.
    if (s.startsWith(QLatin1String("fn:"))) hover = s.mid(3).toInt();
    // Pictures are made and the view repainted only when the hovered mark changes. The HTML stays
    // as it is, and the viewport update shows the replaced resource.
    if (hover == hoverGroup_) return;
    hoverGroup_ = hover;
    SetMarkPictures();
    entryView->viewport()->update();
}

void FunctionHelpWindow::EntryClicked(const QUrl& link) {
    const QString s = link.toString();
    // Example: "item:3:7" splits into "item", "3" and "7", meaning group 3, row 7.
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
    const std::vector<HelpEntry> entries =
        HelpGroupEntries(groups_[static_cast<std::size_t>(k)].Code, owner_.texts(), Procedures());
    const std::size_t i = parts[2].toUInt();
    if (i < entries.size()) Insert(entries[i].name, groups_[static_cast<std::size_t>(k)].Code);
}

// The insertion goes in at the editor's cursor and replaces any selection. The caret then moves
// back caretBack characters, and the help window closes.
void FunctionHelpWindow::Insert(const QString& linkText, int code) {
    // Nothing can be written into a main window that sits hidden in the tray.
    if (!owner_.widget->isVisible()) return;
    const HelpInsertion insertion = HelpEntryInsertion(code, linkText);
    insertion_ = insertion.text;
    // The main window is activated and the editor focused first, so the caret shows there after
    // the insertion.
    owner_.widget->activateWindow();
    editor_.setFocus();
    QTextCursor cursor = editor_.textCursor();
    cursor.insertText(insertion.text);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, insertion.caretBack);
    editor_.setTextCursor(cursor);
    close();
}

// A link is found by its shown text. Group titles are compared first, and a match opens or closes
// that group.
bool FunctionHelpWindow::ClickLink(const QString& text) {
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        if (g.Title == text) {
            EntryClicked(QUrl(QStringLiteral("group:%1").arg(k)));
            return true;
        }
    }
    const bool searching = !searchField->text().trimmed().isEmpty();
    // Then row names are compared, in open groups or in every group while searching. The rows are
    // compared against each group's whole list, not only the rows the filter shows. The first
    // match is clicked.
    for (int k = 0; k < static_cast<int>(groups_.size()); ++k) {
        const InfoFunc& g = groups_[static_cast<std::size_t>(k)];
        if (!g.Expanded && !searching) continue;
        const std::vector<HelpEntry> entries = HelpGroupEntries(g.Code, owner_.texts(), Procedures());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == text) {
                EntryClicked(QUrl(QStringLiteral("item:%1:%2").arg(k).arg(i)));
                return true;
            }
        }
    }
    return false;
}

} // namespace quillmox
