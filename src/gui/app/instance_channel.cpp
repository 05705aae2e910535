// The activation channel on QLocalServer and QLocalSocket: one line "activate TOKEN" per start.
#include "gui/app/instance_channel.h"

#include "gui/app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace quillmox {

namespace {
// The request word: a line counts only when it is this word alone or the word followed by a space,
// so "activated" is ignored.
const QByteArray kActivateWord = QByteArrayLiteral("activate");
} // namespace

// The socket is named after the instance lock with ".socket" added, so a lock and its channel
// share one folder and one base name.
QString InstanceChannelName(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kInstanceLockName) + QStringLiteral(".socket"));
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A partial line waits for the next readyRead. For example, "activate tok\n"
                // trimmed gives the token "tok", and a bare "activate" gives an empty token.
                if (!socket->canReadLine()) return;
                const QByteArray line = socket->readLine(4096).trimmed();
                if (line == kActivateWord || line.startsWith(kActivateWord + ' '))
                    emit Activate(QString::fromUtf8(line.mid(kActivateWord.size()).trimmed()));
                // The answer goes out whatever the line held, then this end closes.
                socket->write("ok\n");
                socket->disconnectFromServer();
            });
        }
    });
}

bool InstanceChannel::Listen(const QString& name) {
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool AskRunningProgramToActivate(const QString& name, const QString& activationToken,
                                 int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Each of the three waits gets the whole timeout, so a slow program can take up to three times
    // timeoutMilliseconds.
    if (!socket.waitForConnected(timeoutMilliseconds)) return false;
    QByteArray line = kActivateWord;
    if (!activationToken.isEmpty()) line += ' ' + activationToken.toUtf8();
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMilliseconds)) return false;
    // The answer says the running program read the request.
    return socket.waitForReadyRead(timeoutMilliseconds) && socket.readLine().startsWith("ok");
}

} // namespace quillmox
