// FloatingWindow: the floating window, a small frameless translucent picture of the program that
// stays above all windows. A double click brings the main window back or sends it away; dragging
// moves it (snapping to the screen's edges); its context menu is the tray menu.
#pragma once

#include "settings/interface_texts.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

namespace quillmox {

struct ConfigModel;

// What the floating window reaches of the main window it stands in for.
struct FloatingWindowHost {
    QWidget* mainWindow = nullptr;   // shown, hidden, raised and probed for being uncovered
    ConfigModel* settings = nullptr; // its place and opacity, the NumLock switches
    std::function<const InterfaceTexts&()> texts;
    std::function<void()> showMainWindow;
    std::function<void(int key, bool on)> setLockKey; // 1 is NumLock
    std::function<void(const QPoint& at)> popupMenu;  // the tray menu
    std::function<void()> reloadSettings;             // puts the main window back to its stored bounds
    std::function<void()> focusEditor;
};

// Distance in pixels within which a dragged floating window snaps to a screen edge.
inline constexpr int kSnapDistance = 5;
// Size of the window and its picture.
inline constexpr int kFloatWindowSize = 45;

// The position of a window of `size` dragged to `pos`, snapped to the edges of `area` that lie
// within `distance` pixels.
QPoint SnapToEdges(QPoint pos, QSize size, const QRect& area, int distance = kSnapDistance);

// Where Execute puts a window of `size` stored at `stored`: a window at or beyond the right edge
// of the screen moves to it, one at or below the work area's bottom moves just above it;
// smaller and negative positions stay.
QPoint PlaceOnScreen(QPoint stored, QSize size, const QRect& screen, const QRect& workArea);

class FloatingWindow : public QWidget {
    Q_OBJECT
public:
    explicit FloatingWindow(FloatingWindowHost host);

    // Places the window from TopFloatWindow/LeftFloatWindow, applies VisibleFloatWin and shows it.
    void Execute();
    // The opacity from a VisibleFloatWin value (its low 8 bits).
    void ApplyOpacity(int visibleFloatWin);

    // Double click on the picture: hides an uncovered main window, otherwise brings it forward.
    void PictureDoubleClicked();
    // The window lost the activation.
    void Deactivated();

    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void StorePosition();
    bool MainWindowShown() const;
    QString CalculatorTitle() const;
    void BringMainWindowBack();

    FloatingWindowHost host_;
    ConfigModel& settings_;
    QWidget& main_;
    QPixmap picture_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool placed_ = false; // positioned by Execute at least once: its place is worth storing
};

} // namespace quillmox
