// Hot-key descriptions and the choice of backend.
#include "gui/desktop/hot_key.h"

#include <QGuiApplication>

#if QUILLMOX_HAVE_XCB
#include "gui/desktop/hot_key_x11.h"

#include <QtGui/qguiapplication_platform.h>
#endif
#ifdef Q_OS_WIN
#include "gui/desktop/hot_key_win.h"
#else
#include "gui/desktop/hot_key_portal.h"
#endif

namespace quillmox {

// Each field is copied as it is; Key goes from std::string through fromStdString, read as UTF-8.
HotKeyChord HotKeyChordOf(const ConfigModel& settings) {
    HotKeyChord chord;
    chord.ctrl = settings.Ctrl;
    chord.alt = settings.Alt;
    chord.win = settings.Win;
    chord.shift = settings.Shift;
    chord.key = QString::fromStdString(settings.Key);
    return chord;
}

// Example: Ctrl and Shift give 2|4 = 6.
unsigned HotKeyModifiers(const HotKeyChord& chord) {
    unsigned modifiers = 0;
    if (chord.alt) modifiers |= kModAlt;
    if (chord.ctrl) modifiers |= kModCtrl;
    if (chord.shift) modifiers |= kModShift;
    if (chord.win) modifiers |= kModWin;
    return modifiers;
}

// Only ALT has no leading plus, so the one plus left at the front is removed when ALT is off.
// Example: Ctrl and Win give "CTRL+WIN"; no modifier gives an empty text.
QString HotKeyModifiersText(const HotKeyChord& chord) {
    QString text;
    if (chord.alt) text += QStringLiteral("ALT");
    if (chord.ctrl) text += QStringLiteral("+CTRL");
    if (chord.shift) text += QStringLiteral("+SHIFT");
    if (chord.win) text += QStringLiteral("+WIN");
    if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    return text;
}

// Whole names F1..F12 are matched before the first-letter rule, so "F5" gives 116, not 70.
int HotKeyVirtualKey(const QString& key) {
    for (int n = 1; n <= 12; ++n)
        if (key == QStringLiteral("F%1").arg(n)) return 111 + n;
    // Only the first character counts; lower case gives 0.
    if (!key.isEmpty() && key[0] >= QLatin1Char('A') && key[0] <= QLatin1Char('Z')) return key[0].unicode();
    return 0;
}

QString HotKeyRefusalText(const HotKeyChord& chord) {
    // Example: Alt and Ctrl with key C give "Unable to assign ALT+CTRL-C as hotkey."
    return QStringLiteral("Unable to assign %1-%2 as hotkey.").arg(HotKeyModifiersText(chord), chord.key);
}

namespace {

// Where the window system offers no global hot keys.
class TNoHotKey final : public GlobalHotKey {
public:
    using GlobalHotKey::GlobalHotKey;
    // Never registers, so IsRegistered stays false.
    HotKeyResult Register(const HotKeyChord&) override { return HotKeyResult::Unsupported; }
    void Unregister() override {}
    bool IsRegistered() const override { return false; }
};

} // namespace

// The caller gets the object through `parent`.
GlobalHotKey* CreateGlobalHotKey(QObject* parent) {
#ifdef Q_OS_WIN
    return new WindowsHotKey(parent);
#else
#if QUILLMOX_HAVE_XCB
    // X11 is used whenever Qt runs on an X11 connection.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        return new X11HotKey(x11->connection(), parent);
#endif
    // Wayland keeps keys to the compositor; the desktop portal may lend one.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && PortalHotKey::Offered())
        return new PortalHotKey(parent);
    // Neither X11 nor an offered portal: every Register reports Unsupported.
    return new TNoHotKey(parent);
#endif
}

} // namespace quillmox
