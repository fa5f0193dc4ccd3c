#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

// Keeps a second copy of the program away from the same data folder: a lock
// on the file "Kavanto.lock" (a kernel lock, gone with the process that held
// it, so whatever a crash or a power cut left in the file never blocks the
// next start) and a local socket through which a second start asks whether a
// main window is open, and through which a restart can be requested. The
// socket lives in a folder only the running user can write in, so another
// user cannot take its name first.
class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &dataFolder, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // Asks a running copy whether its main window is open.
    bool mainWindowRunning(int timeoutMs = 1000) const;
    // Takes the lock; false when another live process holds it or the lock
    // cannot be taken. failureMessage() then says which, in Chinese.
    bool acquire();
    QString failureMessage() const { return m_failure; }
    // Answers the questions of later starts; call after acquire(). False when
    // there is no private folder for the socket (the lock still guards).
    bool listen(std::function<bool()> mainWindowOpen);

    // Sends a request to the running copy ("restart"); true when it was taken.
    bool send(const QByteArray &command, int timeoutMs = 1000) const;

    // The socket's full path; empty when no private folder could be had.
    QString serverName() const { return m_serverName; }
    QString lockPath() const { return m_lockPath; }
    QString dataFolder() const { return m_folder; }

    // $XDG_RUNTIME_DIR when it is the user's own 0700 folder, else
    // <temp>/kavanto-<uid>, made 0700 and refused unless it is the user's own
    // folder that nobody else can enter. Empty when neither will do.
    static QString privateRuntimeFolder();

signals:
    void restartRequested();

private:
    QString m_serverName;
    QString m_lockPath;
    QString m_folder;
    QString m_failure;
    int m_lockFd = -1;
    QLocalServer m_server;
    std::function<bool()> m_mainWindowOpen;
};
