// The global hot key where the window system keeps keys to itself (Wayland): the desktop portal's
// GlobalShortcuts interface over D-Bus. The session asks the user to confirm the key the first
// time; its Activated signal then brings the window.
#pragma once

#include "gui/desktop/hot_key.h"

#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace quillmox {

// The portal's way of writing a key: "CTRL+ALT+SHIFT+LOGO+C".
QString PortalTrigger(const HotKeyChord& chord);

class PortalHotKey final : public GlobalHotKey {
    Q_OBJECT
public:
    using GlobalHotKey::GlobalHotKey;

    // True when the session bus offers the portal's GlobalShortcuts interface.
    static bool Offered();

    // Asks for a session and binds the key in it; Unsupported when the portal is not there. The
    // binding itself is confirmed later (the desktop may ask the user first).
    HotKeyResult Register(const HotKeyChord& chord) override;
    void Unregister() override;
    bool IsRegistered() const override { return registered_; }

private slots:
    void SessionCreated(uint response, const QVariantMap& results);
    void ShortcutsBound(uint response, const QVariantMap& results);
    void ShortcutActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                           const QVariantMap& options);

private:
    // Waits for the Response of the request at `path` with `slot`.
    bool AwaitResponse(const QString& path, const char* slot);

    HotKeyChord chord_;
    QString session_;
    bool registered_ = false;
};

} // namespace quillmox
