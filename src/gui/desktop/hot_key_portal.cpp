// The portal hot key: CreateSession, then BindShortcuts with the one shortcut, then Activated.
#include "gui/desktop/hot_key_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QRandomGenerator>

#include <utility>

namespace quillmox {

namespace {

// Where the portal lives on the session bus.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// The id BindShortcuts gives the one shortcut; ShortcutActivated matches it.
const QString kShortcutId = QStringLiteral("show-quillmox");

// One shortcut as BindShortcuts takes it: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Written as a D-Bus structure of a string and a variant map, the (sa{sv}) that BindShortcuts
// expects.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both directions, even though the shortcut is only sent.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// A token the request and session paths are named after.
QString NewToken() {
    // "quillmox" followed by a random 32-bit number in decimal, so each request gets its own path.
    return QStringLiteral("quillmox%1").arg(QRandomGenerator::global()->generate());
}

// The object path a request with `token` gets: /org/freedesktop/portal/desktop/request/SENDER/TOKEN.
QString RequestPath(const QString& token) {
    // A base service such as ":1.42" becomes "1_42", giving ".../request/1_42/quillmox123" for
    // that token.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

} // namespace quillmox

// Lets QVariant::fromValue carry the shortcut list in BindShortcuts.
Q_DECLARE_METATYPE(quillmox::PortalShortcut)

namespace quillmox {

// The order is fixed and the key comes last. Example: Ctrl and Win with C give "CTRL+LOGO+C".
QString PortalTrigger(const HotKeyChord& chord) {
    QStringList parts;
    if (chord.ctrl) parts << QStringLiteral("CTRL");
    if (chord.alt) parts << QStringLiteral("ALT");
    if (chord.shift) parts << QStringLiteral("SHIFT");
    if (chord.win) parts << QStringLiteral("LOGO");
    parts << chord.key;
    return parts.join(QLatin1Char('+'));
}

bool PortalHotKey::Offered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // No bus, or no portal service: offered is false without a call.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kShortcuts << QStringLiteral("version");
    // Reading the interface's version property succeeds only when it exists; an error or the
    // 2-second timeout means not offered. The call blocks.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool PortalHotKey::AwaitResponse(const QString& path, const char* slot) {
    // Subscribes to the portal's Response signal on the request path. The result is the connect's
    // success, which callers ignore.
    return QDBusConnection::sessionBus().connect(kService, path, kRequest, QStringLiteral("Response"), this,
                                                 slot);
}

HotKeyResult PortalHotKey::Register(const HotKeyChord& chord) {
    // Any earlier session is closed first.
    Unregister();
    if (!Offered()) return HotKeyResult::Unsupported;
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Kept for SessionCreated, which builds the preferred trigger from it.
    chord_ = chord;
    const QString token = NewToken();
    // Subscribed before the call goes out, so a quick Response is not missed.
    AwaitResponse(RequestPath(token), SLOT(SessionCreated(uint, QVariantMap)));
    QDBusMessage create =
        QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), NewToken()}};
    // Blocks for up to 2 seconds. Only a failed call counts as Unsupported; the session itself
    // comes later in SessionCreated.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(create, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage) return HotKeyResult::Unsupported;
    // Activated is heard for every session; ShortcutActivated keeps only this one's.
    QDBusConnection::sessionBus().connect(
        kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
        SLOT(ShortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // Registered is reported before the portal confirms anything; SessionCreated and
    // ShortcutsBound correct registered_ later.
    registered_ = true; // the binding follows once the session is there
    return HotKeyResult::Registered;
}

void PortalHotKey::SessionCreated(uint response, const QVariantMap& results) {
    // A nonzero response means no session (cancelled or failed).
    if (response != 0) {
        registered_ = false;
        return;
    }
    session_ = results.value(QStringLiteral("session_handle")).toString();
    const QString token = NewToken();
    // A fresh token, so the BindShortcuts Response lands in ShortcutsBound.
    AwaitResponse(RequestPath(token), SLOT(ShortcutsBound(uint, QVariantMap)));
    const QList<PortalShortcut> shortcuts{{kShortcutId,
                                           {{QStringLiteral("description"), QStringLiteral("Quillmox")},
                                            {QStringLiteral("preferred_trigger"), PortalTrigger(chord_)}}}};
    QDBusMessage bind =
        QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("BindShortcuts"));
    // The arguments are the session path, the shortcut list, an empty parent window and the
    // options with handle_token.
    bind << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    // Not awaited here; the outcome arrives through the Response signal.
    QDBusConnection::sessionBus().asyncCall(bind);
}

void PortalHotKey::ShortcutsBound(uint response, const QVariantMap&) {
    // Only a response of 0 leaves the key registered.
    registered_ = response == 0;
}

void PortalHotKey::ShortcutActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                                     const QVariantMap&) {
    // Presses from another session or for another shortcut id are ignored.
    if (session.path() == session_ && shortcut == kShortcutId) emit Pressed(kHotKeyId);
}

void PortalHotKey::Unregister() {
    if (!session_.isEmpty()) {
        // Closes the session on its own object path, without waiting for the reply.
        QDBusMessage close = QDBusMessage::createMethodCall(
            kService, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
        QDBusConnection::sessionBus().asyncCall(close);
        QDBusConnection::sessionBus().disconnect(
            kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
            SLOT(ShortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    session_.clear();
    // Afterwards IsRegistered is false and Activated is no longer heard.
    registered_ = false;
}

} // namespace quillmox
