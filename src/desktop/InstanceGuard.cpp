#include "InstanceGuard.h"

#include "FileCalls.h"
#include "OsErrorText.h"
#include "PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder is private when it is a real folder (not a link), ours, and shut to
// group and others.
bool privateFolder(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0;
}

}

QString InstanceGuard::privateRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(runtime))
        return QFile::decodeName(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/kavanto-" + QByteArray::number(::geteuid());
    if (::mkdir(own.constData(), PrivateFiles::folderMode) == 0)
        ::chmod(own.constData(), PrivateFiles::folderMode);
    struct stat st;
    // Ours but opened up since (an odd umask at its making): shut it again.
    if (::lstat(own.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
        ::chmod(own.constData(), PrivateFiles::folderMode);
    return privateFolder(own) ? QFile::decodeName(own) : QString();
}

InstanceGuard::InstanceGuard(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_folder(dataFolder)
{
    m_lockPath = QDir(dataFolder).absoluteFilePath(QStringLiteral("Kavanto.lock"));
    // Scoped to the data folder itself (device and inode), so copies on other
    // folders (and tests side by side) do not see each other, whatever path
    // or link leads there.
    QByteArray key = QDir(dataFolder).absolutePath().toUtf8();
    struct stat st;
    if (::stat(QFile::encodeName(dataFolder).constData(), &st) == 0)
        key = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    const QString runtime = privateRuntimeFolder();
    if (!runtime.isEmpty())
        m_serverName = runtime + QStringLiteral("/kavanto-")
            + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

InstanceGuard::~InstanceGuard()
{
    m_server.close();
    // Closing the file releases the lock; the file stays, so that nobody can
    // lock a new file of the same name while another process waits on this one.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool InstanceGuard::send(const QByteArray &command, int timeoutMs) const
{
    if (m_serverName.isEmpty())
        return false;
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
    if (m_serverName.isEmpty())
        return false;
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
    if (m_lockFd >= 0)
        return true;
    m_failure.clear();
    const FileCalls &io = FileCalls::get();
    const QByteArray path = QFile::encodeName(m_lockPath);
    // The folder takes new files, so it is the lock file itself that refuses.
    auto lockAloneRefused = [this] {
        struct stat st;
        return ::lstat(QFile::encodeName(m_lockPath).constData(), &st) == 0
            && ::faccessat(AT_FDCWD, QFile::encodeName(m_folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    };
    auto fail = [this, &lockAloneRefused](int error) {
        const QString folder = QDir::toNativeSeparators(m_folder);
        if (error == ENOSPC || error == EDQUOT)
            m_failure = QStringLiteral("程序无法启动：数据文件夹“%1”所在的磁盘已满。请先腾出磁盘空间，再启动程序。").arg(folder);
        else if ((error == EACCES || error == EPERM || error == EROFS) && lockAloneRefused())
            m_failure = QStringLiteral("程序无法启动：启动锁文件“%1”不能写入（%2）：它也许是只读的，或者属于另一个用户。"
                                       "请检查这个文件的权限。")
                            .arg(QDir::toNativeSeparators(m_lockPath), OsErrorText::describe(error));
        else if (error == EACCES || error == EPERM || error == EROFS)
            m_failure = QStringLiteral("程序无法启动：数据文件夹“%1”不能写入（%2）。请检查这个文件夹的权限。")
                            .arg(folder, OsErrorText::describe(error));
        else
            m_failure = QStringLiteral("程序无法启动：无法建立启动锁文件“%1”（%2）。")
                            .arg(QDir::toNativeSeparators(m_lockPath), OsErrorText::describe(error));
        return false;
    };

    const QString lockName = QDir::toNativeSeparators(m_lockPath);
    // The lock is written (our process number), so it must be a file of its
    // own: never a link, a pipe or a device, nor a second name of another file
    // (the database, say), whatever another tool put there.
    auto refuse = [this, &lockName](const QString &what) {
        m_failure = QStringLiteral("程序无法启动：启动锁文件“%1”%2，程序没有改动它。请把它移走或删除，再启动程序。")
                        .arg(lockName, what);
        return false;
    };
    auto notOwnFile = [&refuse](const struct stat &st) {
        if (S_ISLNK(st.st_mode))
            return refuse(QStringLiteral("是一个链接，不是普通文件"));
        if (!S_ISREG(st.st_mode))
            return refuse(QStringLiteral("不是普通文件"));
        if (st.st_nlink > 1)
            return refuse(QStringLiteral("与另一个文件是同一个文件（有 %1 个名字）").arg(quint64(st.st_nlink)));
        return true;
    };

    bool created = true;
    int fd = io.open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFiles::fileMode);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        // Looked at before opening: opening a pipe or a device may block or act.
        struct stat found;
        if (::lstat(path.constData(), &found) == 0 && !notOwnFile(found))
            return false;
        fd = io.open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd < 0 && errno == ELOOP)
            return refuse(QStringLiteral("是一个链接，不是普通文件"));
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            const int error = errno;
            m_failure = QStringLiteral("程序无法启动：启动锁文件“%1”不能写入（%2）：它也许是只读的，或者属于另一个用户。"
                                       "请检查这个文件的权限。").arg(lockName, OsErrorText::describe(error));
            return false;
        }
    }
    if (fd < 0)
        return fail(errno);
    // The name may have been swapped between the look and the open.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !notOwnFile(opened)) {
        if (m_failure.isEmpty())
            fail(errno);
        ::close(fd);
        return false;
    }
    if (created)
        PrivateFiles::restrict(fd);
    // What the file holds does not matter (empty, garbled or a dead process's
    // number, as a power cut may leave it): only a live holder's lock does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_failure = QStringLiteral("程序已经运行!");
            return false;
        }
        return fail(error);
    }
    // Our process number, for whoever looks; a write that fails here (a full
    // disk) would fail the first entry of the day too, so it stops the start.
    const QByteArray content = QByteArray::number(::getpid()) + '\n';
    errno = 0;
    if (::ftruncate(fd, 0) != 0 || io.pwrite(fd, content.constData(), size_t(content.size()), 0) != content.size()) {
        const int error = errno ? errno : ENOSPC;
        ::close(fd);
        return fail(error);
    }
    m_lockFd = fd;
    return true;
}

bool InstanceGuard::listen(std::function<bool()> mainWindowOpen)
{
    m_mainWindowOpen = std::move(mainWindowOpen);
    if (m_serverName.isEmpty())
        return false;
    // We hold the lock, so a leftover socket of this name belongs to a dead process.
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
