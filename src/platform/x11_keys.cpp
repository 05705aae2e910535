// CapsLock and NumLock as X11 locked modifiers (XKB): read with XkbGetState, switched with
// XkbLockModifiers, the way a key press would toggle them. libX11 is loaded only when a lock
// key is first asked for, so programs that never touch one do not pay for it. A statically
// linked program (QUILLMOX_X11_LINKED) has libX11 inside it instead: loading a shared library
// into such a program would bring a second C library into the process.
#include "platform/x11_keys.h"

#include <cstdlib>

#if QUILLMOX_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#if !QUILLMOX_X11_LINKED
#include <dlfcn.h>
#endif
#endif

namespace quillmox {

#if QUILLMOX_HAVE_X11

namespace {

// The few libX11 entry points used here, resolved at run time.
struct X11Api {
    void* library = nullptr;
    decltype(&::XkbOpenDisplay) openDisplay = nullptr;
    decltype(&::XCloseDisplay) closeDisplay = nullptr;
    decltype(&::XkbKeysymToModifiers) keysymToModifiers = nullptr;
    decltype(&::XkbGetState) getState = nullptr;
    decltype(&::XkbLockModifiers) lockModifiers = nullptr;
    decltype(&::XSync) sync = nullptr;

    bool load() {
#if QUILLMOX_X11_LINKED
        openDisplay = &::XkbOpenDisplay;
        closeDisplay = &::XCloseDisplay;
        keysymToModifiers = &::XkbKeysymToModifiers;
        getState = &::XkbGetState;
        lockModifiers = &::XkbLockModifiers;
        sync = &::XSync;
        return true;
#else
        library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(library, "XkbOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(library, "XCloseDisplay"));
        keysymToModifiers = reinterpret_cast<decltype(keysymToModifiers)>(dlsym(library, "XkbKeysymToModifiers"));
        getState = reinterpret_cast<decltype(getState)>(dlsym(library, "XkbGetState"));
        lockModifiers = reinterpret_cast<decltype(lockModifiers)>(dlsym(library, "XkbLockModifiers"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library, "XSync"));
        return openDisplay && closeDisplay && keysymToModifiers && getState && lockModifiers && sync;
#endif
    }
};

} // namespace

struct X11LockKeys::Connection {
    X11Api api;
    Display* display = nullptr;
    ~Connection() {
        if (display) api.closeDisplay(display);
        // The library stays loaded: Xlib keeps process-wide state that must not be unmapped.
    }
};

namespace {

unsigned ModifierMask(X11Api& api, Display* display, LockKey key) {
    switch (key) {
    case LockKey::CapsLock:
        return LockMask;
    case LockKey::NumLock:
        return api.keysymToModifiers(display, XK_Num_Lock);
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
        auto connection = std::make_unique<Connection>();
        if (!connection->api.load()) return nullptr;
        int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        Display* display = connection->api.openDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
        if (display == nullptr) return nullptr;
        connection->display = display;
        connection_ = std::move(connection);
    }
    return connection_.get();
}

bool X11LockKeys::state(LockKey key) {
    Connection* c = connect();
    if (c == nullptr) return false;
    unsigned mask = ModifierMask(c->api, c->display, key);
    if (mask == 0) return false;
    XkbStateRec state{};
    if (c->api.getState(c->display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & mask) != 0;
}

void X11LockKeys::set(LockKey key, bool on) {
    Connection* c = connect();
    if (c == nullptr) return;
    unsigned mask = ModifierMask(c->api, c->display, key);
    if (mask == 0) return;
    c->api.lockModifiers(c->display, XkbUseCoreKbd, mask, on ? mask : 0);
    c->api.sync(c->display, False);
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
