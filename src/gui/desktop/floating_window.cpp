// The floating window: placing, opacity, dragging with edge snapping, the double click that
// toggles the main window, and its stored position.
#include "gui/desktop/floating_window.h"

#include "gui/app/utf8_text.h"
#include "gui/desktop/tray.h"
#include "gui/desktop/window_probe.h"
#include "gui/editor/code_editor.h"
#include "settings/config.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <utility>

namespace quillmox {

// The left edge wins over the right, and the top over the bottom. The far edge is right()+1
// because QRect's right() is left+width-1. Example: area 0..1919 wide, size 45, x 1873:
// 1873+45-1920 is -2, within 5, so x becomes 1875.
QPoint SnapToEdges(QPoint pos, QSize size, const QRect& area, int distance) {
    if (std::abs(pos.x() - area.left()) <= distance)
        pos.setX(area.left());
    else if (std::abs(pos.x() + size.width() - (area.right() + 1)) <= distance)
        pos.setX(area.right() + 1 - size.width());
    if (std::abs(pos.y() - area.top()) <= distance)
        pos.setY(area.top());
    else if (std::abs(pos.y() + size.height() - (area.bottom() + 1)) <= distance)
        pos.setY(area.bottom() + 1 - size.height());
    return pos;
}

// Only the right and bottom are pulled in. Right uses the whole screen; bottom uses the work area.
// Example: screen 1920x1080, work area 1920x1040 at 0,0, size 45: (2000, 1000) becomes (1875,
// 995).
QPoint PlaceOnScreen(QPoint stored, QSize size, const QRect& screen, const QRect& workArea) {
    const int rightmost = screen.left() + screen.width() - size.width();
    const int lowest = workArea.top() + workArea.height() - size.height();
    if (stored.x() >= rightmost) stored.setX(rightmost);
    if (stored.y() >= lowest) stored.setY(lowest);
    return stored;
}

// settings_ and main_ bind to what host_ points at, which works only because host_ is declared
// before them; both pointers must be non-null.
FloatingWindow::FloatingWindow(FloatingWindowHost host)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      host_(std::move(host)), settings_(*host_.settings), main_(*host_.mainWindow) {
    setObjectName(QStringLiteral("FormFloatWindows"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing never takes the keyboard from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing this window alone does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Quillmox"));
    const QIcon icon(QStringLiteral(":/icons/quillmox.svg"));
    picture_ = icon.pixmap(QSize(kFloatWindowSize, kFloatWindowSize));
    setFixedSize(kFloatWindowSize, kFloatWindowSize);
    // Moves arrive without a pressed button too, so the tooltip is refreshed on hover.
    setMouseTracking(true);
    // 150 of 255, about 0.59, until Execute applies the stored value.
    ApplyOpacity(150);
}

void FloatingWindow::ApplyOpacity(int visibleFloatWin) {
    // Only the low 8 bits count. 150 gives about 0.59, and 0x1FF gives 255, fully opaque.
    setWindowOpacity((visibleFloatWin & 0xFF) / 255.0);
}

void FloatingWindow::Execute() {
    const QPoint stored(settings_.LeftFloatWindow, settings_.TopFloatWindow);
    // The screen under the centre of the stored rectangle, else the primary one; with neither, the
    // stored point is used as it is.
    QScreen* screen = QGuiApplication::screenAt(QRect(stored, size()).center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint at =
        screen ? PlaceOnScreen(stored, size(), screen->geometry(), screen->availableGeometry()) : stored;
    // Set before the move, so that this move and every later one are written back to the settings.
    placed_ = true;
    move(at);
    // Writes the corrected place at once rather than waiting for a move event.
    StorePosition();
    ApplyOpacity(settings_.VisibleFloatWin);
    setEnabled(true);
    setToolTip(CalculatorTitle());
    show();
    raise();
    if (MainWindowShown()) main_.activateWindow();
}

QString FloatingWindow::CalculatorTitle() const {
    // host_.texts must be set before the first call.
    return FromUtf8(host_.texts()[TextId::CalculatorTitle]);
}

bool FloatingWindow::MainWindowShown() const {
    return main_.isVisible() && !main_.isMinimized();
}

void FloatingWindow::StorePosition() {
    // Moves before the first Execute are not stored.
    if (!placed_) return;
    settings_.TopFloatWindow = y();
    settings_.LeftFloatWindow = x();
}

void FloatingWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    StorePosition();
}

void FloatingWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode first clears every pixel to transparent; then the picture is blended over it,
    // scaled to the window.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}

void FloatingWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // The cursor's distance from the top-left corner, kept while dragging. Example: cursor
        // (500,300), window (480,290) gives (20,10).
        dragOffset_ = event->globalPosition().toPoint() - pos();
    }
    event->accept();
}

void FloatingWindow::mouseMoveEvent(QMouseEvent* event) {
    setToolTip(CalculatorTitle());
    // Only a drag still holding the left button moves the window.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint global = event->globalPosition().toPoint();
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen) screen = this->screen();
    QPoint target = global - dragOffset_;
    // Snaps to the work area of the screen under the cursor, falling back to the window's own
    // screen.
    if (screen) target = SnapToEdges(target, size(), screen->availableGeometry());
    move(target);
}

void FloatingWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that ended a drag gives the keyboard back to the main window.
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        // Click on the window: the keyboard stays with the main window.
        if (MainWindowShown()) main_.activateWindow();
    }
}

void FloatingWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared so the release after the double click does not count as the end of a drag.
    dragging_ = false;
    PictureDoubleClicked();
}

void FloatingWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens at the cursor's global position, and only when a handler is set.
    if (host_.popupMenu) host_.popupMenu(event->globalPos());
}

void FloatingWindow::BringMainWindowBack() {
    host_.showMainWindow();
    // Turns NumLock on only when the NumLockOn setting asks for it.
    if (settings_.NumLockOn) host_.setLockKey(1, true);
    main_.raise();
    main_.activateWindow();
}

void FloatingWindow::PictureDoubleClicked() {
    if (MainWindowShown()) {
        // The main window is hidden only when UncoveredProbePoints reports every probe point; a
        // partly covered one is brought forward instead.
        if (UncoveredProbePoints(&main_, this) == kAllProbePoints) {
            if (settings_.NumLockOff) host_.setLockKey(1, false);
            main_.hide();
        } else {
            BringMainWindowBack();
        }
    } else {
        // A main window parked beyond the screen returns to its stored bounds.
        const QScreen* screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
        // Compared with the screen's width and height. Example: on a 1920x1080 screen, a main
        // window at x 1920 gets its stored bounds back.
        if (screen && (main_.y() >= screen->geometry().height() || main_.x() >= screen->geometry().width()))
            host_.reloadSettings();
        BringMainWindowBack();
    }
    StorePosition();
    // The editor gets focus only when the main window ended up shown.
    if (MainWindowShown()) host_.focusEditor();
}

void FloatingWindow::Deactivated() {
    StorePosition();
    setEnabled(true);
}

void FloatingWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only losing the activation counts; gaining it is ignored.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) Deactivated();
}

} // namespace quillmox
