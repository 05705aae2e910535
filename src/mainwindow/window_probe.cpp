// The probe of the main window. On X11 the children of the root window are the top-level windows
// (or their window-manager frames) in stacking order, bottom first; the topmost viewable one that
// contains a point is the window seen there, whichever program owns it.
#include "mainwindow/window_probe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#if QUILLMOX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace quillmox {

std::array<QPoint, 4> ProbePoints(const QRect& frame) {
    const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
    return {QPoint(l + 10, t + 10), QPoint(l + w - 10, t + 10), QPoint(l + 10, t + h - 50),
            QPoint(l + w - 50, t + h - 50)};
}

namespace {

#if QUILLMOX_HAVE_XCB

// The child of the root window that holds `window` (the window itself, or its frame).
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t window) {
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < 32; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

struct StackedWindow {
    xcb_window_t id;
    QRect rect;
};

// The viewable top-level windows, topmost first, in device pixels.
std::vector<StackedWindow> StackingOrder(xcb_connection_t* c, xcb_window_t root) {
    std::vector<StackedWindow> stack;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return stack;
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<std::size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributes[static_cast<std::size_t>(i)] = xcb_get_window_attributes(c, children[i]);
        geometries[static_cast<std::size_t>(i)] = xcb_get_geometry(c, children[i]);
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributes[k], nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometries[k], nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            stack.push_back({children[i], QRect(g->x, g->y, g->width + 2 * g->border_width,
                                                g->height + 2 * g->border_width)});
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    return {stack.rbegin(), stack.rend()};
}

// -1 when X11 cannot answer (another platform, or no native window yet).
int X11UncoveredPoints(const QWidget* main, const QWidget* ignore) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !main->windowHandle()) return -1;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t mainTop = TopLevelOf(c, static_cast<xcb_window_t>(main->winId()));
    if (mainTop == XCB_WINDOW_NONE) return -1;
    xcb_window_t ignoreTop = XCB_WINDOW_NONE;
    if (ignore && ignore->isVisible() && ignore->windowHandle())
        ignoreTop = TopLevelOf(c, static_cast<xcb_window_t>(ignore->winId()));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return -1;
    const std::vector<StackedWindow> stack = StackingOrder(c, screen->root);
    const qreal ratio = main->devicePixelRatioF();
    int count = 0;
    for (const QPoint& logical : ProbePoints(main->frameGeometry())) {
        const QPoint point(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
        for (const StackedWindow& w : stack) {
            if (w.id == ignoreTop || !w.rect.contains(point)) continue;
            if (w.id == mainTop) ++count;
            break;
        }
    }
    return count;
}

#endif

// Qt's own windows only: another program's window is not seen.
int QtUncoveredPoints(const QWidget* main, const QWidget* ignore) {
    int count = 0;
    for (const QPoint& point : ProbePoints(main->frameGeometry())) {
        const QWidget* top = QApplication::topLevelAt(point);
        if (top == main || (top && top == ignore && main->frameGeometry().contains(point))) ++count;
    }
    return count;
}

} // namespace

int UncoveredProbePoints(const QWidget* main, const QWidget* ignore) {
    if (!main || !main->isVisible() || main->isMinimized()) return 0;
#if QUILLMOX_HAVE_XCB
    const int x11 = X11UncoveredPoints(main, ignore);
    if (x11 >= 0) return x11;
#endif
    return QtUncoveredPoints(main, ignore);
}

} // namespace quillmox
