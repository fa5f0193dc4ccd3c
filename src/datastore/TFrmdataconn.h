#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The connection module: owns the database file "dbOffice.db" in the program
// folder and the one connection (adoConn) through which every window reaches
// the tables. Created once, lives for the run.
class TFrmdataconn : public QObject
{
    Q_OBJECT
public:
    static TFrmdataconn *instance();
    static QString connectionName(); // "adoConn"

    QSqlDatabase adoConn() const;
    QString databasePath() const;
    QString scratchPath() const;

    // Locates or creates the file, restores its header, connects exclusively and
    // creates or upgrades the schema. Shows its own message on failure; false
    // means the program cannot go on (the file is then left as it was).
    bool OpenDatabase();
    // Disconnects and masks the file's header again. Safe to call twice.
    void CloseDatabase();
    bool isOpen() const;

    // True when a new file was created by the last OpenDatabase.
    bool createdNew() const { return m_createdNew; }

    // Whether the database has a user table of that name (case-insensitive).
    bool HasTable(const QString &name) const;

    // The file step of opening: takes over "dbOffice.mdb", refuses a file that is
    // not ours. Result: 1 new file to create, 0 existing file, -1 refused (the
    // message is in *error).
    int LocateOrCreateDatabase(QString *error);

private:
    explicit TFrmdataconn(QObject *parent = nullptr);
    bool connect(QString *error);

    bool m_createdNew = false;
};
