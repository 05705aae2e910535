// The print preview window: zoom list and buttons, page moves and the page label.
#include "gui/printing/print_preview.h"

#include "gui/app/utf8_text.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/key_preview.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace quillmox {

namespace {

// The toolbar's right margin, so the close button keeps this gap from the window's edge.
constexpr int kCloseButtonGap = 15;
// The open list shows at most this many rows; it holds nine (seven percentages and the two fitting
// texts), so all of them show without scrolling.
constexpr int kZoomListRows = 20;
// Activated selects this row on each refill, but ZoomChanged then replaces the list's text with
// the preview's real zoom, so it is a selection only, not a zoom.
constexpr int kDefaultZoomRow = 5; // "25%"

// ParseZoomInput reads these rows because it chops one trailing "%": picking "75%" gives Percent
// 75.
constexpr const char* kZoomRows[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%"};

enum class Picture { Print, Plus, Minus, First, Prior, Next, Last, FitWidth, FullPage };

// The buttons' small pictures.
QIcon PictureIcon(Picture picture) {
    const int size = 20;
    // Figures are drawn in a 20 by 20 space; the pixmap is twice that with a device pixel ratio of
    // 2, so the icons stay sharp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 120);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A filled triangle 6 wide and 10 high with its left edge at x; `right` picks the direction of
    // the tip. triangle(7, true) runs (7,5), (13,10), (7,15).
    auto triangle = [&](qreal x, bool right) {
        QPainterPath path;
        path.moveTo(right ? x : x + 6, 5);
        path.lineTo(right ? x + 6 : x, 10);
        path.lineTo(right ? x : x + 6, 15);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // A white sheet with an ink outline; the brush is reset afterwards so later shapes stay
    // unfilled.
    auto page = [&](const QRectF& r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (picture) {
    // Order matters: the lower sheet is drawn after the grey body so it overlaps it, like paper
    // coming out.
    case Picture::Print:
        page(QRectF(6, 2.5, 8, 6));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(2.5, 8, 15, 7), 1.5, 1.5);
        page(QRectF(6, 13, 8, 5));
        break;
    case Picture::Plus:
    // Plus and Minus share the magnifier (lens, handle and bar); only Plus adds the upright bar.
    case Picture::Minus:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (picture == Picture::Plus) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    // First and Last mirror each other: a bar at x 5 beside a left triangle from 7 to 13, or the
    // same triangle pointing right beside a bar at x 15.
    case Picture::First:
        p.drawLine(QPointF(5, 5), QPointF(5, 15));
        triangle(7, false);
        break;
    case Picture::Prior:
        triangle(7, false);
        break;
    case Picture::Next:
        triangle(7, true);
        break;
    case Picture::Last:
        triangle(7, true);
        p.drawLine(QPointF(15, 5), QPointF(15, 15));
        break;
    case Picture::FitWidth:
        page(QRectF(3.5, 3.5, 13, 13));
        p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10));
        triangle(5.5, false);
        break;
    case Picture::FullPage:
        page(QRectF(5.5, 2.5, 9, 15));
        p.drawLine(QPointF(7.5, 6), QPointF(12.5, 6));
        p.drawLine(QPointF(7.5, 9), QPointF(12.5, 9));
        p.drawLine(QPointF(7.5, 12), QPointF(11, 12));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// The fitting texts must match exactly after trimming. Otherwise one trailing "%" is dropped and
// the rest read as a base-10 whole number: "150%" gives Percent 150, "5" gives Invalid 5, and "%%"
// or "abc" give Invalid 0.
ZoomRequest ParseZoomInput(const QString& text, const QString& pageWidthText, const QString& fullPageText) {
    const QString s = text.trimmed();
    if (s == pageWidthText) return {ZoomRequest::FitWidth, 0};
    if (s == fullPageText) return {ZoomRequest::FullPage, 0};
    QString number = s;
    if (number.endsWith(QLatin1Char('%'))) number.chop(1);
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    // An unreadable number counts as 0, which is below kMinZoom and so is Invalid.
    const int percent = ok ? value : 0;
    if (percent < kMinZoom || percent > kMaxZoom) return {ZoomRequest::Invalid, percent};
    return {ZoomRequest::Percent, percent};
}

PrintPreview::PrintPreview(OwnerWindow owner, QPrinter* printer)
    : QDialog(owner.widget), owner_(std::move(owner)) {
    setObjectName(QStringLiteral("PreviewForm"));
    setModal(false);
    // A separate non-modal window with its own minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto tool = [this](const char* name, Picture picture) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(PictureIcon(picture));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        // The buttons never take keyboard focus, so clicking one does not trigger the zoom list's
        // focus-out handling in eventFilter before the click is acted on.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    printButton = tool("bPrint", Picture::Print);
    zoomCombo = new QComboBox(this);
    zoomCombo->setObjectName(QStringLiteral("cmb"));
    zoomCombo->setEditable(true);
    // Typed text never becomes a new row; cmbInput reads it from the list's current text.
    zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    zoomCombo->setMaxVisibleItems(kZoomListRows);
    zoomCombo->setMinimumContentsLength(18);
    zoomInButton = tool("bPlus", Picture::Plus);
    zoomOutButton = tool("bMinus", Picture::Minus);
    pageCaption = new QLabel(this);
    pageCaption->setObjectName(QStringLiteral("Label2"));
    pageLabel = new QLabel(this);
    pageLabel->setObjectName(QStringLiteral("Label1"));
    pageLabel->setMinimumWidth(70);
    firstPageButton = tool("bTop", Picture::First);
    previousPageButton = tool("bPrior", Picture::Prior);
    nextPageButton = tool("bNext", Picture::Next);
    lastPageButton = tool("bBottom", Picture::Last);
    fitWidthButton = tool("bFitWidth", Picture::FitWidth);
    fullPageButton = tool("bFullPage", Picture::FullPage);
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter, which the zoom list uses to apply its text, from pressing Close.
    closeButton->setAutoDefault(false);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(6, 4, kCloseButtonGap, 4);
    bar->setSpacing(4);
    bar->addWidget(printButton);
    bar->addSpacing(6);
    bar->addWidget(zoomCombo);
    bar->addWidget(zoomInButton);
    bar->addWidget(zoomOutButton);
    bar->addSpacing(10);
    bar->addWidget(pageCaption);
    bar->addWidget(pageLabel);
    bar->addWidget(firstPageButton);
    bar->addWidget(previousPageButton);
    bar->addWidget(nextPageButton);
    bar->addWidget(lastPageButton);
    bar->addSpacing(10);
    bar->addWidget(fitWidthButton);
    bar->addWidget(fullPageButton);
    // The stretch pushes the close button to the right end of the bar.
    bar->addStretch(1);
    bar->addWidget(closeButton);

    previewWidget = new QPrintPreviewWidget(printer, this);
    previewWidget->setObjectName(QStringLiteral("rvpp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // Stretch factor 1 gives the pages all the height the toolbar does not use.
    layout->addWidget(previewWidget, 1);
    resize(820, 640);

    // paint_ is empty until SetJob, so until then the preview paints nothing.
    connect(previewWidget, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        if (paint_) paint_(p);
    });
    // Keeps the list's text in step whenever the widget changes its view.
    connect(previewWidget, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::ZoomChanged);
    // A fitting mode finds its zoom only when the page is laid out at its size.
    connect(previewWidget, &QPrintPreviewWidget::paintRequested, this,
            [this] { QTimer::singleShot(0, this, &PrintPreview::ZoomChanged); });
    // activated comes from the user picking a row; the guard ignores it while Activated refills
    // the list.
    connect(zoomCombo, &QComboBox::activated, this, [this] {
        if (!fillingList_) cmbInput();
    });
    // On the line edit, Enter and leaving the list apply the typed zoom.
    zoomCombo->lineEdit()->installEventFilter(this);
    // Keys typed into the list reach the combo box first, which hands them to its line edit
    // directly, past the line edit's filters: Enter is caught on the combo box too.
    zoomCombo->installEventFilter(this);
    connect(zoomInButton, &QToolButton::clicked, this, &PrintPreview::ZoomInStep);
    connect(zoomOutButton, &QToolButton::clicked, this, &PrintPreview::ZoomOutStep);
    connect(firstPageButton, &QToolButton::clicked, this, &PrintPreview::ShowFirstPage);
    connect(previousPageButton, &QToolButton::clicked, this, &PrintPreview::ShowPreviousPage);
    connect(nextPageButton, &QToolButton::clicked, this, &PrintPreview::ShowNextPage);
    connect(lastPageButton, &QToolButton::clicked, this, &PrintPreview::ShowLastPage);
    connect(fitWidthButton, &QToolButton::clicked, this, &PrintPreview::FitWidth);
    connect(fullPageButton, &QToolButton::clicked, this, &PrintPreview::FitPage);
    connect(printButton, &QToolButton::clicked, this, &PrintPreview::PrintPages);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Plain Escape closes the window and is reported as handled; every other key is left alone.
    new KeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) return false;
        close();
        return true;
    });
    // Fills the texts and the zoom list before the window is first shown.
    Activated();
}

// paint_ and pageCount_ must be set before updatePreview, which makes the widget ask for the pages
// again through paintRequested; the preview then goes back to page 1 and its label.
void PrintPreview::SetJob(std::function<void(QPrinter*)> paint, int pageCount) {
    paint_ = std::move(paint);
    pageCount_ = pageCount;
    previewWidget->updatePreview();
    ShowFirstPage();
}

void PrintPreview::Execute() {
    const bool onTop = owner_.onTop();
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    activation_.ShowAndActivate(this, [this] { Activated(); });
}

void PrintPreview::changeEvent(QEvent* event) {
    // The base class runs first; the tracker may then call Activated.
    QDialog::changeEvent(event);
    activation_.OnChange(this, event, [this] { Activated(); });
}

void PrintPreview::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

// Reads every visible text from the owner's interface texts again, so a changed language shows the
// next time the window is activated.
void PrintPreview::Activated() {
    const InterfaceTexts& t = owner_.texts();
    setWindowTitle(FromUtf8(t[TextId::PreviewCaption]));
    closeButton->setText(FromUtf8(t[TextId::CloseButton]));
    pageCaption->setText(FromUtf8(t[TextId::PreviewPage]));
    pageWord_ = FromUtf8(t[TextId::PreviewPage]);
    fromWord_ = FromUtf8(t[TextId::PreviewFrom]);
    errorText_ = FromUtf8(t[TextId::PreviewZoomError]);
    pageWidthText_ = FromUtf8(t[TextId::PreviewPageWidth]);
    fullPageText_ = FromUtf8(t[TextId::PreviewFullPage]);
    printButton->setToolTip(FromUtf8(t[TextId::FilePrint1Hint]));
    zoomCombo->setToolTip(FromUtf8(t[TextId::PreviewZoom]));
    zoomCombo->lineEdit()->setAccessibleName(FromUtf8(t[TextId::PreviewZoom]));
    zoomInButton->setToolTip(FromUtf8(t[TextId::PreviewZoomIn]));
    zoomOutButton->setToolTip(FromUtf8(t[TextId::PreviewZoomOut]));
    previewWidget->setAccessibleName(FromUtf8(t[TextId::PreviewPages]));
    fitWidthButton->setToolTip(pageWidthText_);
    fullPageButton->setToolTip(fullPageText_);
    firstPageButton->setToolTip(FromUtf8(t[TextId::PreviewFirstPage]));
    previousPageButton->setToolTip(FromUtf8(t[TextId::PreviewPriorPage]));
    nextPageButton->setToolTip(FromUtf8(t[TextId::PreviewNextPage]));
    lastPageButton->setToolTip(FromUtf8(t[TextId::PreviewLastPage]));
    // The preview keeps its zoom until the user picks one, and the list's text shows that zoom
    // (not the row the list happens to select).
    fillingList_ = true;
    zoomCombo->clear();
    for (const char* row : kZoomRows)
        zoomCombo->addItem(QString::fromLatin1(row));
    // The fitting texts follow the seven percentages, as rows 7 and 8.
    zoomCombo->addItem(pageWidthText_);
    zoomCombo->addItem(fullPageText_);
    zoomCombo->setCurrentIndex(kDefaultZoomRow);
    fillingList_ = false;
    // -1 matches no zoom, so the next ZoomChanged always writes the real zoom over the selected
    // row's "25%".
    lastZoom_ = -1;
    ZoomChanged();
    ShowFirstPage();
}

int PrintPreview::Zoom() const {
    // The widget's factor times 100, rounded: 0.754 gives 75.
    return qRound(previewWidget->zoomFactor() * 100);
}

int PrintPreview::CurrentPage() const {
    return previewWidget->currentPage();
}

void PrintPreview::SetZoom(int percent) {
    // 75 becomes a factor of 0.75; the list is then updated to show it.
    previewWidget->setZoomFactor(percent / 100.0);
    ZoomChanged();
}

void PrintPreview::cmbInput() {
    const ZoomRequest request = ParseZoomInput(zoomCombo->currentText(), pageWidthText_, fullPageText_);
    switch (request.kind) {
    case ZoomRequest::FitWidth:
        FitWidth();
        break;
    case ZoomRequest::FullPage:
        FitPage();
        break;
    case ZoomRequest::Percent:
        SetZoom(request.percent);
        break;
    case ZoomRequest::Invalid:
        // After the error the zoom is unchanged: with the zoom at 75, typing "600" shows the
        // message and the list goes back to "75%".
        owner_.showMessage(QStringLiteral("Scale"), errorText_, QMessageBox::Critical);
        // The zoom stays; so does the list, showing it again.
        zoomCombo->setEditText(QStringLiteral("%1%").arg(Zoom()));
        break;
    }
}

void PrintPreview::ZoomChanged() {
    const int zoom = Zoom();
    const QString text = QStringLiteral("%1%").arg(zoom);
    // A new zoom is always shown; a stale text is put right unless the user is typing in the list.
    const bool typing = zoomCombo->hasFocus() || zoomCombo->lineEdit()->hasFocus();
    // With the zoom still at 75 and "8" typed while the list has focus, nothing is written; once
    // the focus is gone, "8" differs from "75%" and is replaced.
    if (zoom != lastZoom_ || (!typing && zoomCombo->currentText() != text)) {
        lastZoom_ = zoom;
        zoomCombo->setEditText(text);
    }
}

void PrintPreview::ZoomInStep() {
    // Steps of kZoomStep within the limits: 73 goes to 78, 498 to 500, and from 12 ZoomOut goes to
    // 10.
    SetZoom(ZoomIn(Zoom()));
}

void PrintPreview::ZoomOutStep() {
    SetZoom(ZoomOut(Zoom()));
}

void PrintPreview::ShowFirstPage() {
    // The widget counts pages from 1.
    previewWidget->setCurrentPage(1);
    ShowPageLabel();
}

void PrintPreview::ShowPreviousPage() {
    previewWidget->setCurrentPage(std::max(1, previewWidget->currentPage() - 1));
    ShowPageLabel();
}

void PrintPreview::ShowNextPage() {
    // The upper bound is at least 1, so with no pages the target is page 1, not 0. On the last of
    // 3 pages, min(3, 4) stays on 3.
    previewWidget->setCurrentPage(std::min(std::max(1, pageCount_), previewWidget->currentPage() + 1));
    ShowPageLabel();
}

void PrintPreview::ShowLastPage() {
    previewWidget->setCurrentPage(std::max(1, pageCount_));
    ShowPageLabel();
}

void PrintPreview::FitWidth() {
    // The widget picks the zoom itself; ZoomChanged shows it, and the deferred call set up in the
    // constructor corrects it once the page has been laid out.
    previewWidget->fitToWidth();
    ZoomChanged();
}

void PrintPreview::FitPage() {
    previewWidget->fitInView();
    ZoomChanged();
}

void PrintPreview::PrintPages() {
    // Does nothing until setPrintCommand has given a command.
    if (print_) print_();
}

void PrintPreview::ShowPageLabel() {
    // Clamping keeps the widget's page within 1 to pageCount_: page 2 of 5 shows "2 <from word>
    // 5", and no pages show 0 of 0.
    const int current = pageCount_ > 0 ? std::clamp(previewWidget->currentPage(), 1, pageCount_) : 0;
    pageLabel->setText(QStringLiteral("%1 %2 %3").arg(current).arg(fromWord_).arg(pageCount_));
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    // Every event from the line edit is looked at, but only key presses from the combo box itself.
    if (watched == zoomCombo->lineEdit() || (watched == zoomCombo && event->type() == QEvent::KeyPress)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmbInput();
                // Returning true ends the Enter key here, so no other handler sees it.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A message box or the list's own drop-down taking the focus is no leaving.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible())
                cmbInput();
        }
    }
    // All other events go on to the base class.
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
