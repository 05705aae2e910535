// Hot-key descriptions and the choice of backend.
#include "mainwindow/hot_key.h"

#include <QGuiApplication>

#if QUILLMOX_HAVE_XCB
#include "mainwindow/hot_key_x11.h"

#include <QtGui/qguiapplication_platform.h>
#endif
#ifdef Q_OS_WIN
#include "mainwindow/hot_key_win.h"
#endif

namespace quillmox {

// The settings' modifier flags and key name are copied unchanged.
THotKeySpec HotKeySpecOf(const ConfigModel& settings) {
    THotKeySpec spec;
    spec.ctrl = settings.Ctrl;
    spec.alt = settings.Alt;
    spec.win = settings.Win;
    spec.shift = settings.Shift;
    spec.key = QString::fromStdString(settings.Key);
    return spec;
}

unsigned HotKeyModifiers(const THotKeySpec& spec) {
    unsigned modifiers = 0;
    if (spec.alt) modifiers |= kModAlt;
    if (spec.ctrl) modifiers |= kModCtrl;
    if (spec.shift) modifiers |= kModShift;
    if (spec.win) modifiers |= kModWin;
    return modifiers;
}

QString HotKeyModifiersText(const THotKeySpec& spec) {
    QString text;
    // Parts are joined with "+" in the order ALT, CTRL, SHIFT, WIN, and a leading "+" is dropped:
    // Ctrl and Shift give "CTRL+SHIFT". The text is empty when no modifier is set.
    if (spec.alt) text += QStringLiteral("ALT");
    if (spec.ctrl) text += QStringLiteral("+CTRL");
    if (spec.shift) text += QStringLiteral("+SHIFT");
    if (spec.win) text += QStringLiteral("+WIN");
    if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    return text;
}

int HotKeyVirtualKey(const QString& key) {
    // F1 to F12 give 112 to 123, an upper-case first letter gives its character code, and anything
    // else gives 0. F keys are tested first so "F5" is not read as the letter F.
    for (int n = 1; n <= 12; ++n)
        if (key == QStringLiteral("F%1").arg(n)) return 111 + n;
    if (!key.isEmpty() && key[0] >= QLatin1Char('A') && key[0] <= QLatin1Char('Z')) return key[0].unicode();
    return 0;
}

QString HotKeyRefusalText(const THotKeySpec& spec) {
    return QStringLiteral("Unable to assign %1-%2 as hotkey.").arg(HotKeyModifiersText(spec), spec.key);
}

namespace {

// Where the window system offers no global hot keys.
class TNoHotKey final : public TGlobalHotKey {
public:
    using TGlobalHotKey::TGlobalHotKey;
    // Registration always reports Unsupported, and nothing is ever registered.
    HotKeyResult Register(const THotKeySpec&) override { return HotKeyResult::Unsupported; }
    void Unregister() override {}
    bool IsRegistered() const override { return false; }
};

} // namespace

TGlobalHotKey* CreateGlobalHotKey(QObject* parent) {
#ifdef Q_OS_WIN
    return new TWindowsHotKey(parent);
#else
#if QUILLMOX_HAVE_XCB
    // The X11 backend is chosen only when the application has a live X11 connection. Otherwise the
    // stub below is used.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        return new TX11HotKey(x11->connection(), parent);
#endif
    return new TNoHotKey(parent);
#endif
}

} // namespace quillmox
