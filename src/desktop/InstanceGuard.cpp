#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

InstanceGuard::InstanceGuard(const QString &dataFolder, QObject *parent)
    : QObject(parent)
{
    // Scoped to the data folder, so copies on other folders (and tests side by
    // side) do not see each other.
    const QByteArray folder = QDir(dataFolder).absolutePath().toUtf8();
    m_serverName = QStringLiteral("kavanto-")
        + QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
    m_lockPath = QDir(dataFolder).absoluteFilePath(QStringLiteral("Kavanto.lock"));
}

InstanceGuard::~InstanceGuard()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

bool InstanceGuard::send(const QByteArray &command, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(command + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    return socket.waitForReadyRead(timeoutMs) && socket.readLine().trimmed() == "ok";
}

bool InstanceGuard::mainWindowRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("state\n");
    if (!socket.waitForBytesWritten(timeoutMs) || !socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readLine().trimmed() == "main";
}

bool InstanceGuard::acquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock whose process is gone is taken over; a live one never expires.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

bool InstanceGuard::listen(std::function<bool()> mainWindowOpen)
{
    m_mainWindowOpen = std::move(mainWindowOpen);
    // We hold the lock, so a leftover socket name belongs to a dead process.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    if (line == "state") {
                        socket->write(m_mainWindowOpen && m_mainWindowOpen() ? "main\n" : "login\n");
                    } else if (line == "restart") {
                        socket->write("ok\n");
                        emit restartRequested();
                    } else {
                        socket->write("unknown\n");
                    }
                    socket->flush();
                }
            });
        }
    });
    return true;
}
