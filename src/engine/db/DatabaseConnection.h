#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QSqlDatabase;
#include "ProductTotalsTable.h"

class QSqlError;
namespace DatabaseFile {
struct Probe;
}

// The connection module: owns the database file "dbOffice.db" in the program
// folder and the one connection (adoConn) through which every window reaches
// the tables. Created once, lives for the run.
class DatabaseConnection : public QObject
{
    Q_OBJECT
public:
    static DatabaseConnection *instance();
    static QString connectionName(); // "adoConn"

    QSqlDatabase adoConn() const;
    QString databasePath() const;

    // Locates or creates the file, restores its header, connects exclusively,
    // checks a file that was not closed cleanly and creates or upgrades the
    // schema. Shows its own message on failure; false means the program cannot
    // go on, and the file is then left as it was.
    bool openDatabase();
    // Disconnects and masks the file's header again (only a file this run
    // opened as ours and found sound). A failure is shown. Safe to call twice.
    void closeDatabase();
    bool isOpen() const;
    // How many times a connection was made this run: what a cache of rows read
    // keeps beside the connection's count of changes, so that it never serves
    // one database's rows on another.
    quint64 openings() const { return m_openings; }
    // True while a transaction is open on the connection: its changes may
    // still be rolled back, which the count of changes does not undo.
    bool inTransaction() const;

    // Shown while a long step of opening runs (the product totals built again).
    void setLongStepNotice(ProductTotalsTable::LongStepNotice notice) { m_longStepNotice = std::move(notice); }

    // True when a new file was created by the last openDatabase.
    bool createdNew() const { return m_createdNew; }

    // Whether the database has a user table of that name (case-insensitive).
    bool hasTable(const QString &name) const;

    // The file step of opening: takes over "dbOffice.mdb", follows a link to
    // its target, refuses a file that is not ours or cannot be written, and
    // puts SQLite's header back on a masked file. Result: 1 new file to create,
    // 0 existing file, -1 refused (the message is in *error, nothing written).
    int locateOrCreateDatabase(QString *error);

    // Every failed statement on the shared connection comes here: a damaged
    // file (SQLite's "corrupt" or "not a database") stops all writing for the
    // rest of the run, is said once, and is not masked at close, so the next
    // start checks it and refuses it.
    // The notice waits until no transaction is open (sayPendingNotice), so
    // no box waits for a click while a write stands open.
    void noteStatementError(const QSqlError &error);
    // The same for SQLite's result code of a statement run on a handle (the
    // fast statements, the read connections of other threads).
    void noteFailure(int sqliteCode);
    bool damaged() const { return m_damaged; }
    // Says the damage notice held back while a transaction was open.
    void sayPendingNotice();

private:
    explicit DatabaseConnection(QObject *parent = nullptr);
    bool connect(QString *error);
    bool checkBeforeUse(QString *error);
    // Refuses a file holding triggers another tool added (they would run inside
    // our writes), or table clauses that change what a write does.
    bool definitionsAreOurs(const QSqlDatabase &db, QString *error);
    // A log SQLite would take into an unmasked file (a crashed run's journal,
    // another tool's WAL): refused when another program holds the file or a
    // sure sign says the journal is not the file's, else tried on a copy
    // that must pass the checks above. False refuses; nothing was changed.
    bool logsTriedOnACopy(const QByteArray &target, const DatabaseFile::Probe &found, QString *error);
    void disconnect();
    // A refused open: the connection goes and the header found is put back.
    void refuseOpen(QString message);

    quint64 m_openings = 0;
    bool m_createdNew = false;
    bool m_checkBeforeUse = false; // found unmasked or torn: not closed cleanly
    QByteArray m_target;           // the file itself, a link followed
    QByteArray m_headFound;        // bytes 0-15 replaced at open, put back if the open is refused
    bool m_maskAtClose = false;
    QString m_recoveryNote;     // what SQLite's recovery of the logs beside the file does to it
    bool m_logsTakenIn = false; // and it did: said with a refusal from then on
    bool m_damaged = false;
    bool m_damageUnsaid = false;
    ProductTotalsTable::LongStepNotice m_longStepNotice;
};
