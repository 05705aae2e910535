// The channel between a second start and the running program: the running one listens on a
// local socket beside its instance lock, and a second start asks it to bring its window to the
// front instead of starting again.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quillmox {

// The socket of the program whose instance lock lives in `folder`.
QString InstanceChannelName(const QString& folder);

// The running program's end: emits Activate for every second start.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    // Listens on `name`; a socket left by a program that no longer runs is removed first (the
    // caller holds the instance lock). False when the system refuses.
    bool Listen(const QString& name);

signals:
    // A second start asked for the window; `activationToken` is the window system's token the
    // starter was given (Wayland), empty where there is none.
    void Activate(const QString& activationToken);

private:
    QLocalServer* server_;
};

// The second start's end: asks the program listening on `name` to bring its window to the front.
// False when no program answers within `timeoutMilliseconds`.
bool AskRunningProgramToActivate(const QString& name, const QString& activationToken,
                                 int timeoutMilliseconds = 2000);

} // namespace quillmox
