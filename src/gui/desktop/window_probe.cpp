// The probe of the main window. With a window manager, its list of managed windows in stacking
// order (with their frames) tells which window is seen at a point; without one, the children of
// the root window, bottom first, are the top-level windows. Either way other programs' windows
// count.
#include "gui/desktop/window_probe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#if QUILLMOX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace quillmox {

// Example: the frame (100,50,400,300) gives (110,60), (490,60), (110,300) and (450,300). The
// bottom points sit 50 pixels up, and the last one is also 50 pixels in from the right. All values
// are logical pixels.
std::array<QPoint, 4> ProbePoints(const QRect& frame) {
    const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
    return {QPoint(l + 10, t + 10), QPoint(l + w - 10, t + 10), QPoint(l + 10, t + h - 50),
            QPoint(l + w - 50, t + h - 50)};
}

namespace {

#if QUILLMOX_HAVE_XCB

// The child of the root window that holds `window` (the window itself, or its frame).
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t window) {
    // Walks up through the parents until a window's parent is the root. A failed query or nesting
    // deeper than 32 levels yields XCB_WINDOW_NONE.
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < 32; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        // A window whose parent is the root is the top level: the frame under a reparenting window
        // manager, or the window itself without one. A NONE parent is the root's own case.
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
    // The root's children come back bottom first in stacking order.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return stack;
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<std::size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<std::size_t>(count));
    // All requests are sent before any reply is read, so the round trips overlap instead of
    // costing one per child.
    for (int i = 0; i < count; ++i) {
        attributes[static_cast<std::size_t>(i)] = xcb_get_window_attributes(c, children[i]);
        geometries[static_cast<std::size_t>(i)] = xcb_get_geometry(c, children[i]);
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributes[k], nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometries[k], nullptr);
        // Only viewable InputOutput windows can be seen; InputOnly windows draw nothing. The
        // border counts on both sides: 200x100 with border 2 becomes 204x104.
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            stack.push_back({children[i], QRect(g->x, g->y, g->width + 2 * g->border_width,
                                                g->height + 2 * g->border_width)});
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    // Reversed so that the topmost window comes first, the order in which the point lookup walks.
    return {stack.rbegin(), stack.rend()};
}

xcb_atom_t ExistingAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// With a window manager: its managed windows in stacking order (_NET_CLIENT_LIST_STACKING),
// topmost first, each with its frame (_NET_FRAME_EXTENTS), so the title bar counts as the
// window's. Empty without a window manager that keeps the list.
std::vector<StackedWindow> ClientStackingOrder(xcb_connection_t* c, xcb_window_t root) {
    std::vector<StackedWindow> stack;
    const xcb_atom_t listAtom = ExistingAtom(c, "_NET_CLIENT_LIST_STACKING");
    if (listAtom == XCB_ATOM_NONE) return stack;
    const xcb_atom_t extentsAtom = ExistingAtom(c, "_NET_FRAME_EXTENTS");
    xcb_get_property_reply_t* list =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, listAtom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!list) return stack;
    // The value length is in bytes, hence the division by 4; any format other than 32 leaves the
    // list empty.
    const int count = list->format == 32 ? xcb_get_property_value_length(list) / 4 : 0;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t extents;
    };
    std::vector<Cookies> cookies;
    for (int i = 0; i < count; ++i)
        cookies.push_back({xcb_get_window_attributes(c, windows[i]), xcb_get_geometry(c, windows[i]),
                           xcb_translate_coordinates(c, windows[i], root, 0, 0),
                           xcb_get_property(c, 0, windows[i], extentsAtom, XCB_ATOM_CARDINAL, 0, 4)});
    for (int i = 0; i < count; ++i) {
        const Cookies& k = cookies[static_cast<std::size_t>(i)];
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, k.attributes, nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, k.geometry, nullptr);
        xcb_translate_coordinates_reply_t* o = xcb_translate_coordinates_reply(c, k.origin, nullptr);
        xcb_get_property_reply_t* e = xcb_get_property_reply(c, k.extents, nullptr);
        if (a && g && o && a->map_state == XCB_MAP_STATE_VIEWABLE) {
            QRect rect(o->dst_x, o->dst_y, g->width, g->height);
            // The extents are four CARDINALs: left, right, top, bottom. Example: a client at
            // (100,80) sized 400x300 with 2,2,24,2 becomes (98,56) sized 404x326. Without the
            // property the client rectangle is used as it is.
            if (e && e->format == 32 && xcb_get_property_value_length(e) == 16) {
                const auto* f =
                    static_cast<const std::uint32_t*>(xcb_get_property_value(e)); // left, right, top, bottom
                rect.adjust(-static_cast<int>(f[0]), -static_cast<int>(f[2]), static_cast<int>(f[1]),
                            static_cast<int>(f[3]));
            }
            stack.push_back({windows[i], rect});
        }
        std::free(a);
        std::free(g);
        std::free(o);
        std::free(e);
    }
    std::free(list);
    return {stack.rbegin(), stack.rend()};
}

// -1 when X11 cannot answer (another platform, or no native window yet).
int X11UncoveredPoints(const QWidget* main, const QWidget* ignore) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !main->windowHandle()) return -1;
    xcb_connection_t* c = x11->connection();
    // Only the first screen's root window is probed.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return -1;
    const bool ignoring = ignore && ignore->isVisible() && ignore->windowHandle();
    // Managed windows as the window manager stacks them; without one, the root's children.
    xcb_window_t mainTop = static_cast<xcb_window_t>(main->winId());
    xcb_window_t ignoreTop =
        ignoring ? static_cast<xcb_window_t>(ignore->winId()) : xcb_window_t{XCB_WINDOW_NONE};
    // An empty result means no manager keeps the list, or it is empty; the root's children are
    // used instead.
    std::vector<StackedWindow> stack = ClientStackingOrder(c, screen->root);
    if (stack.empty()) {
        mainTop = TopLevelOf(c, mainTop);
        if (mainTop == XCB_WINDOW_NONE) return -1;
        if (ignoring) ignoreTop = TopLevelOf(c, ignoreTop);
        stack = StackingOrder(c, screen->root);
    }
    // The stack rectangles are in device pixels while the frame is logical. At ratio 1.5, the
    // point (110,60) is looked up at (165,90).
    const qreal ratio = main->devicePixelRatioF();
    int count = 0;
    for (const QPoint& logical : ProbePoints(main->frameGeometry())) {
        const QPoint point(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
        // The topmost window that contains the point decides. The ignored window is skipped, so
        // the one beneath it decides. Only main adds to the count, and a point inside no window
        // adds nothing.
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
        // topLevelAt knows only Qt's windows. Where the ignored window is on top, the point counts
        // for main as long as it lies within main's frame.
        if (top == main || (top && top == ignore && main->frameGeometry().contains(point))) ++count;
    }
    return count;
}

} // namespace

int UncoveredProbePoints(const QWidget* main, const QWidget* ignore) {
    // A missing, hidden or minimised main window has nothing uncovered: the answer is 0, not -1.
    if (!main || !main->isVisible() || main->isMinimized()) return 0;
#if QUILLMOX_HAVE_XCB
    const int x11 = X11UncoveredPoints(main, ignore);
    // -1 means X11 could not answer, and Qt's own windows are probed instead.
    if (x11 >= 0) return x11;
#endif
    return QtUncoveredPoints(main, ignore);
}

} // namespace quillmox
