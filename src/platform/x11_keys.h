// CapsLock and NumLock through the X11 keyboard extension, when a display can be reached.
#pragma once

#include "base/system_services.h"

#include <memory>

namespace quillmox {

// One connection to the X display named by DISPLAY, opened on first use. Without a display (or
// when the connection or the keyboard extension fails) the keys read as off and setting them does
// nothing.
class X11LockKeys {
public:
    X11LockKeys();
    ~X11LockKeys();
    X11LockKeys(const X11LockKeys&) = delete;
    X11LockKeys& operator=(const X11LockKeys&) = delete;

    // True when the display answers; false on a console.
    bool available();
    // The locked state of CapsLock or NumLock; false for other keys or without a display.
    bool state(LockKey key);
    // Locks or unlocks CapsLock or NumLock; does nothing for other keys or without a display.
    void set(LockKey key, bool on);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    bool tried_ = false;
    Connection* connect();
};

} // namespace quillmox
