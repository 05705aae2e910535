// The global hot key on X11: a passive key grab on the root window for each combination of the
// wanted modifiers with CapsLock and NumLock, and a native event filter that sees the presses.
#pragma once

#include "gui/desktop/hot_key.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

struct xcb_connection_t;

namespace quillmox {

class X11HotKey final : public GlobalHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11HotKey(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11HotKey() override;

    HotKeyResult Register(const HotKeyChord& chord) override;
    void Unregister() override;
    bool IsRegistered() const override { return keycode_ != 0; }

    // The X key code and modifier mask that were grabbed (0 when none).
    std::uint8_t Keycode() const { return keycode_; }
    std::uint16_t Modifiers() const { return modifiers_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Ungrab();

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint8_t keycode_ = 0;
    std::uint16_t modifiers_ = 0;
    std::uint16_t ignored_ = 0; // CapsLock and NumLock: whatever their state, the key counts
};

} // namespace quillmox
