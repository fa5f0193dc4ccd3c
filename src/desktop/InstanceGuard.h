#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Keeps a second copy of the program away from the same data folder: a lock
// file (released by the system when the process dies, so a crash never blocks
// the next start) and a local socket through which a second start asks whether
// a main window is open, and through which a restart can be requested.
class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &dataFolder, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // Asks a running copy whether its main window is open.
    bool mainWindowRunning(int timeoutMs = 1000) const;
    // Takes the lock "Kavanto"; false when another live process holds it.
    bool acquire();
    // Answers the questions of later starts; call after acquire().
    bool listen(std::function<bool()> mainWindowOpen);

    // Sends a request to the running copy ("restart"); true when it was taken.
    bool send(const QByteArray &command, int timeoutMs = 1000) const;

    QString serverName() const { return m_serverName; }
    QString lockPath() const { return m_lockPath; }

signals:
    void restartRequested();

private:
    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::function<bool()> m_mainWindowOpen;
};
