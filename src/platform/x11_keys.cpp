// CapsLock and NumLock as X11 locked modifiers (XKB): read with XkbGetState, switched with
// XkbLockModifiers, the way a key press would toggle them.
#include "platform/x11_keys.h"

#include <cstdlib>

#if QUILLMOX_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace quillmox {

#if QUILLMOX_HAVE_X11

struct X11LockKeys::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

unsigned ModifierMask(Display* display, LockKey key) {
    switch (key) {
    case LockKey::CapsLock:
        return LockMask;
    case LockKey::NumLock:
        return XkbKeysymToModifiers(display, XK_Num_Lock);
    default:
        return 0;
    }
}

} // namespace

X11LockKeys::Connection* X11LockKeys::connect() {
    if (!tried_) {
        tried_ = true;
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') return nullptr;
        int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
        if (display == nullptr) return nullptr;
        connection_ = std::make_unique<Connection>();
        connection_->display = display;
    }
    return connection_.get();
}

bool X11LockKeys::state(LockKey key) {
    Connection* c = connect();
    if (c == nullptr) return false;
    unsigned mask = ModifierMask(c->display, key);
    if (mask == 0) return false;
    XkbStateRec state{};
    if (XkbGetState(c->display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & mask) != 0;
}

void X11LockKeys::set(LockKey key, bool on) {
    Connection* c = connect();
    if (c == nullptr) return;
    unsigned mask = ModifierMask(c->display, key);
    if (mask == 0) return;
    XkbLockModifiers(c->display, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(c->display, False);
}

#else

struct X11LockKeys::Connection {};
X11LockKeys::Connection* X11LockKeys::connect() {
    tried_ = true;
    return nullptr;
}
bool X11LockKeys::state(LockKey) {
    return false;
}
void X11LockKeys::set(LockKey, bool) {}

#endif

X11LockKeys::X11LockKeys() = default;
X11LockKeys::~X11LockKeys() = default;

bool X11LockKeys::available() {
    return connect() != nullptr;
}

} // namespace quillmox
