// X11 hot key through xcb. The key's name becomes a keysym, the keysym a key code of the current
// keyboard map; Win, Alt and NumLock are looked up in the modifier map (Mod4, Mod1 and Mod2 on
// most systems). A grab another client already holds fails with BadAccess: the key is taken.
#include "gui/desktop/hot_key_x11.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace quillmox {

namespace {

constexpr std::uint32_t kXkF1 = 0xffbe;
constexpr std::uint32_t kXkLowerA = 0x61;
constexpr std::uint32_t kXkNumLock = 0xff7f;
constexpr std::uint32_t kXkSuperL = 0xffeb;
constexpr std::uint32_t kXkSuperR = 0xffec;
constexpr std::uint32_t kXkAltL = 0xffe9;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// The keysym of a key code: 'A'..'Z' the lower-case letter, 112..123 F1..F12.
std::uint32_t KeysymOf(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return kXkLowerA + static_cast<std::uint32_t>(virtualKey - 'A');
    if (virtualKey >= 112 && virtualKey <= 123) return kXkF1 + static_cast<std::uint32_t>(virtualKey - 112);
    return 0;
}

// The keyboard map: every keysym of every key code.
class KeyboardMap {
public:
    explicit KeyboardMap(xcb_connection_t* c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        reply_.reset(xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
        if (reply_) {
            perCode_ = reply_->keysyms_per_keycode;
            syms_ = xcb_get_keyboard_mapping_keysyms(reply_.get());
            length_ = xcb_get_keyboard_mapping_keysyms_length(reply_.get());
        }
    }
    // The first key code that carries the keysym, or 0.
    std::uint8_t keycodeOf(std::uint32_t keysym) const {
        if (!perCode_ || !keysym) return 0;
        for (int i = 0; i < length_; ++i)
            if (syms_[i] == keysym) return static_cast<std::uint8_t>(min_ + i / perCode_);
        return 0;
    }

private:
    Reply<xcb_get_keyboard_mapping_reply_t> reply_;
    const xcb_keysym_t* syms_ = nullptr;
    int length_ = 0;
    int perCode_ = 0;
    int min_ = 0;
};

// The modifier mask (Mod1..Mod5) that holds one of the key codes, or `fallback`.
std::uint16_t ModifierMaskOf(xcb_connection_t* c, std::initializer_list<std::uint8_t> keycodes,
                             std::uint16_t fallback) {
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map) return fallback;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 3; modifier < 8; ++modifier) // Mod1..Mod5; Shift, Lock and Control are fixed
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (std::uint8_t wanted : keycodes)
                if (code != 0 && code == wanted) return static_cast<std::uint16_t>(1u << modifier);
        }
    return fallback;
}

} // namespace

X11HotKey::X11HotKey(xcb_connection_t* connection, QObject* parent)
    : GlobalHotKey(parent), connection_(connection) {
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data)
        root_ = screen->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKey::~X11HotKey() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    Ungrab();
}

HotKeyResult X11HotKey::Register(const HotKeyChord& chord) {
    Ungrab();
    if (!root_) return HotKeyResult::Unsupported;
    const KeyboardMap keys(connection_);
    // Key code 0 would be X11's "any key": a key without a code is refused instead.
    const std::uint8_t keycode = keys.keycodeOf(KeysymOf(HotKeyVirtualKey(chord.key)));
    if (keycode == 0) return HotKeyResult::Refused;

    const std::uint16_t win =
        ModifierMaskOf(connection_, {keys.keycodeOf(kXkSuperL), keys.keycodeOf(kXkSuperR)}, XCB_MOD_MASK_4);
    const std::uint16_t alt = ModifierMaskOf(connection_, {keys.keycodeOf(kXkAltL)}, XCB_MOD_MASK_1);
    const std::uint16_t numLock = ModifierMaskOf(connection_, {keys.keycodeOf(kXkNumLock)}, XCB_MOD_MASK_2);
    std::uint16_t modifiers = 0;
    if (chord.alt) modifiers |= alt;
    if (chord.ctrl) modifiers |= XCB_MOD_MASK_CONTROL;
    if (chord.shift) modifiers |= XCB_MOD_MASK_SHIFT;
    if (chord.win) modifiers |= win;
    const std::uint16_t locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock);

    // One grab per state of CapsLock and NumLock, so the key works whatever they show.
    const std::uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, numLock,
                                      static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : variants)
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_,
                                               static_cast<std::uint16_t>(modifiers | variant), keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    keycode_ = keycode;
    modifiers_ = modifiers;
    ignored_ = locks;
    if (refused) {
        Ungrab();
        return HotKeyResult::Refused;
    }
    return HotKeyResult::Registered;
}

void X11HotKey::Ungrab() {
    if (keycode_ == 0) return;
    const std::uint16_t numLock = static_cast<std::uint16_t>(ignored_ & ~XCB_MOD_MASK_LOCK);
    const std::uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, numLock, ignored_};
    for (std::uint16_t variant : variants)
        xcb_ungrab_key(connection_, keycode_, root_, static_cast<std::uint16_t>(modifiers_ | variant));
    xcb_flush(connection_);
    keycode_ = 0;
    modifiers_ = 0;
}

void X11HotKey::Unregister() {
    Ungrab();
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keycode_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const auto state = static_cast<std::uint16_t>(press->state & 0xff & ~ignored_);
    if (press->detail != keycode_ || press->root != root_ || state != modifiers_) return false;
    // Handled after Qt has taken the press's time stamp, so the window may then be activated.
    QMetaObject::invokeMethod(
        this, [this] { emit Pressed(kHotKeyId); }, Qt::QueuedConnection);
    return false;
}

} // namespace quillmox
