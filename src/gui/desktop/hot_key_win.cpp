// Windows hot key: modifiers Alt 1, Ctrl 2, Shift 4, Win 8 are the system's own MOD_ values.
#include "gui/desktop/hot_key_win.h"

#include <QCoreApplication>

#include <windows.h>

namespace quillmox {

WindowsHotKey::WindowsHotKey(QObject* parent) : GlobalHotKey(parent) {
    // Sees every native message of the application, so a QCoreApplication must already exist.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsHotKey::~WindowsHotKey() {
    // The filter is removed only while the application still exists.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    Unregister();
}

HotKeyResult WindowsHotKey::Register(const HotKeyChord& chord) {
    Unregister();
    // A null window posts WM_HOTKEY to this thread's queue. Modifier bits pass unchanged, and an
    // unknown key name sends key code 0.
    registered_ = ::RegisterHotKey(nullptr, kHotKeyId, HotKeyModifiers(chord),
                                   static_cast<UINT>(HotKeyVirtualKey(chord.key))) != 0;
    return registered_ ? HotKeyResult::Registered : HotKeyResult::Refused;
}

void WindowsHotKey::Unregister() {
    // Releases only what this object registered.
    if (registered_) ::UnregisterHotKey(nullptr, kHotKeyId);
    registered_ = false;
}

bool WindowsHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY) return false;
    // wParam carries the id used at registration; returning true keeps Qt from handling the
    // message further.
    emit Pressed(static_cast<int>(msg->wParam));
    return true;
}

} // namespace quillmox
