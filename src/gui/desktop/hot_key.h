// The global hot key that calls the program from anywhere: its description from the settings,
// the refusal text, and the backend that registers it with the window system.
#pragma once

#include "settings/config.h"

#include <QObject>
#include <QString>

#include <memory>

namespace quillmox {

// A hot key as the settings give it: the four modifiers and the key's name ("A".."Z", "F1".."F12").
struct HotKeyChord {
    bool ctrl = false;
    bool alt = false;
    bool win = false;
    bool shift = false;
    QString key;
};

// The hot key of the settings HotKey, Ctrl, Alt, Win, Shift and Key.
HotKeyChord HotKeyChordOf(const ConfigModel& settings);

// Modifier bits as the hot key is registered with: Alt 1, Ctrl 2, Shift 4, Win 8.
enum HotKeyModifier : unsigned { kModAlt = 1, kModCtrl = 2, kModShift = 4, kModWin = 8 };
unsigned HotKeyModifiers(const HotKeyChord& chord);

// "ALT+CTRL+SHIFT+WIN" for the set modifiers, in that order.
QString HotKeyModifiersText(const HotKeyChord& chord);

// The key code of a key name: F1..F12 give 112..123; a name starting with a capital A..Z gives
// that letter's code; anything else gives 0 (no key).
int HotKeyVirtualKey(const QString& key);

// "Unable to assign WIN-C as hotkey."
QString HotKeyRefusalText(const HotKeyChord& chord);

enum class HotKeyResult {
    Registered,
    Refused,    // the window system refused it (taken by another program, or no such key)
    Unsupported // this window system has no global hot keys (or no keyboard at all)
};

// One system-wide hot key with the identifier kHotKeyId.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    static constexpr int kHotKeyId = 1;

    using QObject::QObject;
    ~GlobalHotKey() override = default;

    // Registers the key (an earlier one is released first).
    virtual HotKeyResult Register(const HotKeyChord& chord) = 0;
    virtual void Unregister() = 0;
    virtual bool IsRegistered() const = 0;

signals:
    // The hot key was pressed; `id` is the identifier it was registered with.
    void Pressed(int id);
};

// The backend of the running window system: X11, Windows, or one that has none.
GlobalHotKey* CreateGlobalHotKey(QObject* parent);

} // namespace quillmox
