// The print preview window: zoom list and buttons, page moves and the page label.
#include "gui/printing/print_preview.h"


#include "gui/dialogs/key_preview.h"
#include "gui/desktop/on_top.h"
#include "gui/main_window/main_window.h"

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
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmox {

namespace {

constexpr int kCloseButtonGap = 15;
constexpr int kZoomListRows = 20;
constexpr int kDefaultZoomRow = 5; // "25%"

struct PreviewTexts {
    const char* caption;
    const char* close;
    const char* page;
    const char* from;
    const char* pageWidth;
    const char* fullPage;
    const char* first;
    const char* prior;
    const char* next;
    const char* last;
    const char* error;
};
constexpr PreviewTexts kRussian = {"Предосмотр",
                                   "Закрыть",
                                   "Страница:",
                                   "из",
                                   "На ширину страницы",
                                   "Во весь экран",
                                   "Первая страница",
                                   "Предыдущая страница",
                                   "Следующая страница",
                                   "Последняя страница",
                                   "Пожалуйста введите число от 10 до 500"};
constexpr PreviewTexts kEnglish = {"Print preview",
                                   "Close",
                                   "Pages:",
                                   "from",
                                   "Page width",
                                   "Full page",
                                   "First page",
                                   "Prior page",
                                   "Next page",
                                   "Last page",
                                   "Please enter number from 10 to 500"};

constexpr const char* kZoomRows[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%"};

enum class Picture { Print, Plus, Minus, First, Prior, Next, Last, FitWidth, FullPage };

// The buttons' small pictures.
QIcon PictureIcon(Picture picture) {
    const int size = 20;
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 120);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    auto triangle = [&](qreal x, bool right) {
        QPainterPath path;
        path.moveTo(right ? x : x + 6, 5);
        path.lineTo(right ? x + 6 : x, 10);
        path.lineTo(right ? x : x + 6, 15);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    auto page = [&](const QRectF& r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (picture) {
    case Picture::Print:
        page(QRectF(6, 2.5, 8, 6));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(2.5, 8, 15, 7), 1.5, 1.5);
        page(QRectF(6, 13, 8, 5));
        break;
    case Picture::Plus:
    case Picture::Minus:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (picture == Picture::Plus) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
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

ZoomRequest ParseZoomInput(const QString& text, const QString& pageWidthText, const QString& fullPageText) {
    const QString s = text.trimmed();
    if (s == pageWidthText) return {ZoomRequest::FitWidth, 0};
    if (s == fullPageText) return {ZoomRequest::FullPage, 0};
    QString number = s;
    if (number.endsWith(QLatin1Char('%'))) number.chop(1);
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    const int percent = ok ? value : 0;
    if (percent < kMinZoom || percent > kMaxZoom) return {ZoomRequest::Invalid, percent};
    return {ZoomRequest::Percent, percent};
}

PrintPreview::PrintPreview(MainWindow& main, QPrinter* printer) : QDialog(&main), main_(main) {
    setObjectName(QStringLiteral("PreviewForm"));
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto tool = [this](const char* name, Picture picture) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(PictureIcon(picture));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    bPrint = tool("bPrint", Picture::Print);
    cmb = new QComboBox(this);
    cmb->setObjectName(QStringLiteral("cmb"));
    cmb->setEditable(true);
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->setMaxVisibleItems(kZoomListRows);
    cmb->setMinimumContentsLength(18);
    bPlus = tool("bPlus", Picture::Plus);
    bMinus = tool("bMinus", Picture::Minus);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(70);
    bTop = tool("bTop", Picture::First);
    bPrior = tool("bPrior", Picture::Prior);
    bNext = tool("bNext", Picture::Next);
    bBottom = tool("bBottom", Picture::Last);
    bFitWidth = tool("bFitWidth", Picture::FitWidth);
    bFullPage = tool("bFullPage", Picture::FullPage);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(6, 4, kCloseButtonGap, 4);
    bar->setSpacing(4);
    bar->addWidget(bPrint);
    bar->addSpacing(6);
    bar->addWidget(cmb);
    bar->addWidget(bPlus);
    bar->addWidget(bMinus);
    bar->addSpacing(10);
    bar->addWidget(Label2);
    bar->addWidget(Label1);
    bar->addWidget(bTop);
    bar->addWidget(bPrior);
    bar->addWidget(bNext);
    bar->addWidget(bBottom);
    bar->addSpacing(10);
    bar->addWidget(bFitWidth);
    bar->addWidget(bFullPage);
    bar->addStretch(1);
    bar->addWidget(BitBtn1);

    rvpp = new QPrintPreviewWidget(printer, this);
    rvpp->setObjectName(QStringLiteral("rvpp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(rvpp, 1);
    resize(820, 640);

    connect(rvpp, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        if (paint_) paint_(p);
    });
    connect(rvpp, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::rvppZoomChanged);
    connect(cmb, &QComboBox::activated, this, [this] {
        if (!fillingList_) cmbInput();
    });
    cmb->lineEdit()->installEventFilter(this);
    connect(bPlus, &QToolButton::clicked, this, &PrintPreview::bPlusClick);
    connect(bMinus, &QToolButton::clicked, this, &PrintPreview::bMinusClick);
    connect(bTop, &QToolButton::clicked, this, &PrintPreview::bTopClick);
    connect(bPrior, &QToolButton::clicked, this, &PrintPreview::bPriorClick);
    connect(bNext, &QToolButton::clicked, this, &PrintPreview::bNextClick);
    connect(bBottom, &QToolButton::clicked, this, &PrintPreview::bBottomClick);
    connect(bFitWidth, &QToolButton::clicked, this, &PrintPreview::bFitWidthClick);
    connect(bFullPage, &QToolButton::clicked, this, &PrintPreview::bFullPageClick);
    connect(bPrint, &QToolButton::clicked, this, &PrintPreview::bPrintClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    new KeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) return false;
        close();
        return true;
    });
    FormActivate();
}

bool PrintPreview::russian() const {
    return main_.ViewRussian->isChecked();
}

void PrintPreview::SetJob(std::function<void(QPrinter*)> paint, int pageCount) {
    paint_ = std::move(paint);
    pageCount_ = pageCount;
    rvpp->updatePreview();
    bTopClick();
}

void PrintPreview::Execute() {
    const bool onTop = main_.ViewOnTop->isChecked();
    ApplyOnTop(this, onTop); // in place: setWindowFlag would hide an open window
    activation_.ShowAndActivate(this, [this] { FormActivate(); });
}

void PrintPreview::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    activation_.OnChange(this, event, [this] { FormActivate(); });
}

void PrintPreview::hideEvent(QHideEvent* event) {
    activation_.OnHide();
    QDialog::hideEvent(event);
}

void PrintPreview::FormActivate() {
    const PreviewTexts& t = russian() ? kRussian : kEnglish;
    setWindowTitle(QString::fromUtf8(t.caption));
    BitBtn1->setText(QString::fromUtf8(t.close));
    Label2->setText(QString::fromUtf8(t.page));
    pageWord_ = QString::fromUtf8(t.page);
    fromWord_ = QString::fromUtf8(t.from);
    errorText_ = QString::fromUtf8(t.error);
    pageWidthText_ = QString::fromUtf8(t.pageWidth);
    fullPageText_ = QString::fromUtf8(t.fullPage);
    bFitWidth->setToolTip(pageWidthText_);
    bFullPage->setToolTip(fullPageText_);
    bTop->setToolTip(QString::fromUtf8(t.first));
    bPrior->setToolTip(QString::fromUtf8(t.prior));
    bNext->setToolTip(QString::fromUtf8(t.next));
    bBottom->setToolTip(QString::fromUtf8(t.last));
    // The list shows 25% selected; the preview keeps its zoom until the user picks one.
    fillingList_ = true;
    cmb->clear();
    for (const char* row : kZoomRows)
        cmb->addItem(QString::fromLatin1(row));
    cmb->addItem(pageWidthText_);
    cmb->addItem(fullPageText_);
    cmb->setCurrentIndex(kDefaultZoomRow);
    fillingList_ = false;
    lastZoom_ = Zoom();
    bTopClick();
}

int PrintPreview::Zoom() const {
    return qRound(rvpp->zoomFactor() * 100);
}

int PrintPreview::CurrentPage() const {
    return rvpp->currentPage();
}

void PrintPreview::SetZoom(int percent) {
    rvpp->setZoomFactor(percent / 100.0);
    rvppZoomChanged();
}

void PrintPreview::cmbInput() {
    const ZoomRequest request = ParseZoomInput(cmb->currentText(), pageWidthText_, fullPageText_);
    switch (request.kind) {
    case ZoomRequest::FitWidth:
        bFitWidthClick();
        break;
    case ZoomRequest::FullPage:
        bFullPageClick();
        break;
    case ZoomRequest::Percent:
        SetZoom(request.percent);
        break;
    case ZoomRequest::Invalid:
        main_.ShowMessageBox(QStringLiteral("Scale"), errorText_, QMessageBox::Critical);
        // The zoom stays; so does the list, showing it again.
        cmb->setEditText(QStringLiteral("%1%").arg(Zoom()));
        break;
    }
}

void PrintPreview::rvppZoomChanged() {
    const int zoom = Zoom();
    if (zoom != lastZoom_) {
        lastZoom_ = zoom;
        cmb->setEditText(QStringLiteral("%1%").arg(zoom));
    }
}

void PrintPreview::bPlusClick() {
    SetZoom(ZoomIn(Zoom()));
}

void PrintPreview::bMinusClick() {
    SetZoom(ZoomOut(Zoom()));
}

void PrintPreview::bTopClick() {
    rvpp->setCurrentPage(1);
    ShowPageLabel();
}

void PrintPreview::bPriorClick() {
    rvpp->setCurrentPage(std::max(1, rvpp->currentPage() - 1));
    ShowPageLabel();
}

void PrintPreview::bNextClick() {
    rvpp->setCurrentPage(std::min(std::max(1, pageCount_), rvpp->currentPage() + 1));
    ShowPageLabel();
}

void PrintPreview::bBottomClick() {
    rvpp->setCurrentPage(std::max(1, pageCount_));
    ShowPageLabel();
}

void PrintPreview::bFitWidthClick() {
    rvpp->fitToWidth();
    rvppZoomChanged();
}

void PrintPreview::bFullPageClick() {
    rvpp->fitInView();
    rvppZoomChanged();
}

void PrintPreview::bPrintClick() {
    if (print_) print_();
}

void PrintPreview::ShowPageLabel() {
    const int current = pageCount_ > 0 ? std::clamp(rvpp->currentPage(), 1, pageCount_) : 0;
    Label1->setText(QStringLiteral("%1 %2 %3").arg(current).arg(fromWord_).arg(pageCount_));
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmb->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmbInput();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A message box or the list's own drop-down taking the focus is no leaving.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible())
                cmbInput();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
