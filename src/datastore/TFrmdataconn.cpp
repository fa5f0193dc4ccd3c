/*
 * Keeps the program's one SQLite connection and its database file. OpenDatabase first runs
 * LocateOrCreateDatabase, which takes over the old file name, classifies the file's header and
 * puts SQLite's header back where a marker masked it. Next, connect opens the named connection,
 * registers the SQL functions and takes an exclusive lock. Then the schema is created for a new
 * file or upgraded for an existing one. CloseDatabase drops the connection and writes the marker
 * over the header again, so between runs the file does not carry SQLite's header.
 */
#include "TFrmdataconn.h"

#include "AppPaths.h"
#include "DatabaseFile.h"
#include "Messages.h"
#include "Schema.h"
#include "Sql.h"
#include "SqlFunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
const QString kDatabaseName = QStringLiteral("dbOffice.db");
const QString kOldDatabaseName = QStringLiteral("dbOffice.mdb");
const QString kScratchName = QStringLiteral("temp.db");

QString notOursMessage(const QString &name)
{
    return QStringLiteral("文件“%1”不是本程序的数据库，程序无法使用它，也没有改动它。").arg(name);
}
}

TFrmdataconn::TFrmdataconn(QObject *parent)
    : QObject(parent)
{
}

TFrmdataconn *TFrmdataconn::instance()
{
    // It is made once, on the first call, and parented to the application object, so it lives as
    // long as that object does.
    static TFrmdataconn *module = new TFrmdataconn(QCoreApplication::instance());
    return module;
}

QString TFrmdataconn::connectionName()
{
    return QStringLiteral("adoConn");
}

QSqlDatabase TFrmdataconn::adoConn() const
{
    // Passing false only looks the connection up and never opens it, so before OpenDatabase
    // callers get a closed handle.
    return QSqlDatabase::database(connectionName(), false);
}

QString TFrmdataconn::databasePath() const
{
    return AppPaths::filePath(kDatabaseName);
}

QString TFrmdataconn::scratchPath() const
{
    return AppPaths::filePath(kScratchName);
}

bool TFrmdataconn::isOpen() const
{
    return QSqlDatabase::contains(connectionName()) && adoConn().isOpen();
}

int TFrmdataconn::LocateOrCreateDatabase(QString *error)
{
    const QString live = databasePath();
    const QString old = AppPaths::filePath(kOldDatabaseName);

    // An older file name is taken over, unless both names exist: then the
    // current one is used and the old one left where it is.
    if (QFileInfo::exists(old) && !QFileInfo::exists(live)) {
        // The old file is checked before the rename, so a foreign file never gets the current
        // name.
        const auto kind = DatabaseFile::classify(old);
        if (kind == DatabaseFile::HeaderKind::Foreign) {
            *error = notOursMessage(kOldDatabaseName);
            return -1;
        }
        if (!QFile::rename(old, live)) {
            *error = QStringLiteral("无法把“%1”改名为“%2”。").arg(kOldDatabaseName, kDatabaseName);
            return -1;
        }
    }

    // Missing and Empty both lead to a new schema being created; Sqlite and Marker keep the data;
    // Foreign refuses.
    switch (DatabaseFile::classify(live)) {
    case DatabaseFile::HeaderKind::Missing:
        return 1;
    case DatabaseFile::HeaderKind::Empty:
        // A file SQLite created but never wrote: nothing in it to keep.
        if (!QFile::remove(live)) {
            *error = QStringLiteral("无法替换空文件“%1”。").arg(kDatabaseName);
            return -1;
        }
        return 1;
    case DatabaseFile::HeaderKind::Sqlite:
        return 0; // left unmasked by a run that ended without closing
    case DatabaseFile::HeaderKind::Marker: {
        QString why;
        // Replaces the marker with SQLite's header, going through the scratch file; CloseDatabase
        // does the reverse.
        if (!DatabaseFile::rewriteHeader(live, scratchPath(), DatabaseFile::sqliteHeader(), &why)) {
            *error = QStringLiteral("数据库打开出错!\n%1").arg(why);
            return -1;
        }
        return 0;
    }
    case DatabaseFile::HeaderKind::Foreign:
        *error = notOursMessage(kDatabaseName);
        return -1;
    }
    // Reached only for a value that no case names.
    return -1;
}

bool TFrmdataconn::connect(QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName())
        ? QSqlDatabase::database(connectionName(), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    const QVariant handle = db.driver()->handle();
    sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.data())
        : nullptr;
    if (!SqlFunctions::registerAll(raw)) {
        *error = QStringLiteral("cannot register SQL functions");
        db.close();
        return false;
    }
    try {
        // Exclusive locking mode has to be set before BEGIN EXCLUSIVE; in that mode SQLite keeps
        // the lock after COMMIT instead of dropping it.
        Sql::exec(db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        Sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
        // Takes the file's lock now and keeps it: no other process reads or
        // writes the file while the program runs.
        Sql::exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
        Sql::exec(db, QStringLiteral("COMMIT"));
        // Fails at once for a damaged file rather than at the first page.
        Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Sql::Error &e) {
        *error = e.message();
        // Closing on failure keeps isOpen false after a refused connect.
        db.close();
        return false;
    }
    return true;
}

bool TFrmdataconn::OpenDatabase()
{
    QString error;
    const int located = LocateOrCreateDatabase(&error);
    if (located < 0) {
        Messages::get().box(error);
        return false;
    }
    m_createdNew = located == 1;
    if (!connect(&error)) {
        Messages::get().box(QStringLiteral("数据库打开出错!"));
        // CloseDatabase also masks again the header that LocateOrCreateDatabase restored.
        CloseDatabase();
        return false;
    }
    try {
        if (m_createdNew)
            Schema::CreateSchema(adoConn());
        else
            Schema::UpgradeSchema(adoConn());
    } catch (const Sql::Error &e) {
        Messages::get().box(QStringLiteral("数据库结构更新失败，数据库没有改动：\n%1\n%2").arg(e.message(), e.statement()));
        CloseDatabase();
        return false;
    }
    return true;
}

void TFrmdataconn::CloseDatabase()
{
    if (QSqlDatabase::contains(connectionName())) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }
    const QString live = databasePath();
    // Only a file with SQLite's header gets the marker; a second call finds the marker and writes
    // nothing.
    if (DatabaseFile::classify(live) == DatabaseFile::HeaderKind::Sqlite) {
        QString why;
        if (!DatabaseFile::rewriteHeader(live, scratchPath(), DatabaseFile::marker(), &why))
            qWarning("database header not masked: %s", qPrintable(why));
    }
}

bool TFrmdataconn::HasTable(const QString &name) const
{
    // Gives false without a query when nothing is open, and turns any query error into false.
    if (!isOpen())
        return false;
    try {
        return Schema::hasTable(adoConn(), name);
    } catch (const Sql::Error &) {
        return false;
    }
}
