#include "DatabaseConnection.h"
#include "ReadConnections.h"

#include "AppPaths.h"
#include "DatabaseFile.h"
#include "DefinitionRefusal.h"
#include "HotJournal.h"
#include "Messages.h"
#include "OsErrorText.h"
#include "PrivateFiles.h"
#include "RecoveryCopy.h"
#include "Schema.h"
#include "Sql.h"
#include "SqlFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kDatabaseName = QStringLiteral("dbOffice.db");
const QString kOldDatabaseName = QStringLiteral("dbOffice.mdb");

using DatabaseFile::HeaderKind;

QString notOursMessage(const QString &name, const DatabaseFile::Probe &found)
{
    if (found.kind == HeaderKind::Unreadable)
        return QStringLiteral("无法读取文件“%1”（%2），程序无法使用它，也没有改动它。")
            .arg(name, OsErrorText::describe(found.error));
    if (!found.regular)
        return QStringLiteral("“%1”不是普通文件（是文件夹、管道或设备），不是本程序的数据库。程序没有打开或改动它；"
                              "请把它移到别处，再启动本程序。").arg(name);
    if (found.kind == HeaderKind::Sqlite)
        return QStringLiteral("文件“%1”是另一个程序的 SQLite 数据库，不是本程序的数据库。程序没有改动它；"
                              "请把它移到别处，再启动本程序。").arg(name);
    return QStringLiteral("文件“%1”不是本程序的数据库，程序无法使用它，也没有改动它。").arg(name);
}

QString damagedMessage()
{
    return QStringLiteral("数据库文件“%1”已损坏（完整性检查没有通过），程序不会使用或改动它。\n"
                          "请用备份的副本替换这个文件，再启动程序。").arg(kDatabaseName);
}

bool damageCode(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Why a statement failed, in the user's words where there are some.
QString causeOf(const Sql::Error &e)
{
    const QString cause = e.cause();
    return cause.isEmpty() ? QStringLiteral("数据库引擎报告：%1").arg(e.message()) : cause;
}

// The cause of a failed statement at opening, in the user's words.
QString openFailure(const Sql::Error &e)
{
    if (damageCode(e.code()))
        return damagedMessage();
    return QStringLiteral("数据库打开出错!\n%1。").arg(causeOf(e));
}

// A path that lstat finds, a link whose target is gone included.
bool present(const QByteArray &native)
{
    struct stat st;
    return ::lstat(native.constData(), &st) == 0;
}

bool isOurs(const QString &path, const DatabaseFile::Probe &found)
{
    switch (found.kind) {
    case HeaderKind::Marker:
    case HeaderKind::Torn:
    case HeaderKind::Empty:
        return true;
    case HeaderKind::Sqlite:
        return found.applicationId == DatabaseFile::applicationId
            || (found.applicationId == 0 && DatabaseFile::schemaIsOurs(path));
    default:
        return false;
    }
}

// Whether SQLite would read a journal back into its file: only one that is
// not empty and whose first byte is not zero. Between transactions SQLite
// keeps the journal of an exclusive connection with its header zeroed, and
// such a journal is what a run killed after its last commit leaves; SQLite
// ignores it, and so do we. One that cannot be read is taken as hot.
bool journalIsHot(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    char first = 0;
    const ssize_t got = ::pread(fd, &first, 1, 0);
    ::close(fd);
    return got < 0 || (got == 1 && first != 0);
}

// A journal or WAL beside a path: its name as the user is told it, whether it
// is there, a plain file, and one SQLite would read.
struct Companion {
    QString name;
    bool present = false;
    bool regular = false;
    bool wal = false;
    bool hot = false;   // a journal SQLite would roll back, or a WAL with frames
};

// A log's name as the user is told it: beside the data folder's file its
// name says enough; elsewhere, its path.
QString companionName(const QByteArray &beside, const char *suffix)
{
    const QByteArray path = beside + suffix;
    return beside == QFile::encodeName(AppPaths::filePath(kDatabaseName))
        ? QFile::decodeName(path.mid(path.lastIndexOf('/') + 1))
        : QDir::toNativeSeparators(QFile::decodeName(path));
}

QList<Companion> companions(const QByteArray &beside)
{
    QList<Companion> found;
    for (const char *suffix : {"-journal", "-wal"}) {
        const QByteArray path = beside + suffix;
        struct stat st;
        Companion c{companionName(beside, suffix), ::lstat(path.constData(), &st) == 0, false,
                    qstrcmp(suffix, "-wal") == 0};
        c.regular = c.present && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (c.regular)
            c.hot = c.wal ? st.st_size > 0 : journalIsHot(path);
        found << c;
    }
    return found;
}

// Why the journals beside the file forbid opening it; empty when none does.
// A file we closed cleanly (masked) has no hot journal: one beside it belongs
// to another file (a backup put back where a killed run left its journal),
// and SQLite would roll that into it. We never keep a WAL (a file another
// tool left in WAL mode goes back to a rollback journal once it is open), so
// one is the file's own only beside an unmasked file whose header says WAL
// mode; beside any other it is another file's (SQLite would apply it, or
// delete it beside an empty file). A pipe or a device by a journal's name
// would hang or feed SQLite whatever it gives. A journal SQLite ignores
// (zeroed, or empty) never forbids. The hot journal of an unmasked file is
// judged against the file later (logsTriedOnACopy).
QString companionProblem(const QByteArray &target, const DatabaseFile::Probe &found)
{
    const HeaderKind kind = found.kind;
    for (const Companion &c : companions(target)) {
        if (!c.present)
            continue;
        if (!c.regular)
            return QStringLiteral("数据库文件“%1”旁边的“%2”不是普通文件，程序无法使用数据库，也没有改动这两个文件。"
                                  "请把“%2”移到别处，再启动程序。").arg(kDatabaseName, c.name);
        if (c.wal && kind == HeaderKind::Sqlite && found.walMode)
            continue;
        if (c.wal)
            return QStringLiteral("数据库文件“%1”旁边有日志文件“%2”，本程序从不使用这种日志，它不属于这个数据库。"
                                  "程序没有使用或改动这两个文件。\n请把“%2”移到别处，再启动程序。").arg(kDatabaseName, c.name);
        if (c.hot && (kind == HeaderKind::Marker || kind == HeaderKind::Torn))
            return QStringLiteral("数据库文件“%1”上次是正常关闭的，但它旁边有日志文件“%2”，这个日志不属于它"
                                  "（也许数据库文件是从备份放回来的）。程序没有使用或改动这两个文件。\n"
                                  "请把“%2”移到别处，再启动程序。").arg(kDatabaseName, c.name);
    }
    return {};
}

// A link's own folder: SQLite looks for the journal beside the target only,
// so a log left beside the link (the file moved away after a crash, a link
// put in its place) would never be read, and the file would be taken as it
// lies, half written, or without a WAL's saved changes. Such a log forbids
// opening, whatever the file is.
QString besideLinkProblem(const QByteArray &link, const QByteArray &target)
{
    for (const Companion &c : companions(link)) {
        if (!c.regular || !c.hot)
            continue;
        // A WAL holds saved changes: it goes where SQLite looks for it, never away.
        if (c.wal)
            return QStringLiteral(
                       "数据库文件“%1”是指向“%2”的链接，但链接旁边有日志文件“%3”，里面也许有这个数据库已保存、"
                       "但还没有写进数据库文件的改动（数据库文件后来被移走，换成了链接），程序不会在那里找它。"
                       "程序没有使用或改动“%2”和“%3”。\n请不要删除“%3”：把它移到“%2”的旁边并改名为“%4”，"
                       "再启动程序。")
                .arg(kDatabaseName, QDir::toNativeSeparators(QFile::decodeName(target)),
                     QDir::toNativeSeparators(QFile::decodeName(link + "-wal")),
                     QFile::decodeName(target.mid(target.lastIndexOf('/') + 1) + "-wal"));
        return QStringLiteral("数据库文件“%1”是指向“%2”的链接，但链接旁边有日志文件“%3”，它也许是这个数据库上次"
                              "异常退出时留下的（数据库文件后来被移走，换成了链接），程序不会在那里找它。"
                              "程序没有使用或改动“%2”和“%3”。\n请检查这两个文件，把“%3”移到别处，再启动程序。")
            .arg(kDatabaseName, QDir::toNativeSeparators(QFile::decodeName(target)),
                 QDir::toNativeSeparators(QFile::decodeName(link + (c.wal ? "-wal" : "-journal"))));
    }
    return {};
}

// What an exclusive connection leaves after a run that never wrote: a journal
// with its header zeroed. It is removed before the file is masked, so a
// closed file has nothing beside it.
void removeSpentJournal(const QByteArray &target)
{
    const QByteArray path = target + "-journal";
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && !journalIsHot(path))
        ::unlink(path.constData());
}

// Why the file (and the journal SQLite keeps beside it) cannot be written; empty when it can.
QString writeProblem(const QByteArray &file, const QByteArray &folder)
{
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("数据库所在的文件夹“%1”不能写入（%2），程序无法使用数据库，也没有改动它。"
                              "请检查这个文件夹的权限。")
            .arg(QFile::decodeName(folder), OsErrorText::describe(errno));
    if (present(file) && ::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return QStringLiteral("数据库文件“%1”不能写入（%2）：它也许属于另一个用户，或者是只读的。程序没有改动它。")
            .arg(kDatabaseName, OsErrorText::describe(errno));
    return {};
}

// A log SQLite would take into the file beside it: the journal a crashed run
// left (rolled back), or the WAL another tool left (written into the file).
struct LogToTakeIn {
    QString name;
    bool wal = false;
};

QString logNames(const QList<LogToTakeIn> &logs)
{
    QStringList names;
    for (const LogToTakeIn &log : logs)
        names << QStringLiteral("“%1”").arg(log.name);
    return names.join(QStringLiteral("和"));
}

QString foreignJournalMessage(const QString &journal, const QString &why)
{
    return QStringLiteral(
               "数据库文件“%1”旁边的日志文件“%2”不属于它：%3（也许这个日志是另一次异常退出留下的，"
               "而数据库文件是后来从备份放回来的）。按它回滚会损坏数据库文件。程序没有使用或改动这两个文件。\n"
               "请把“%2”移到别处，再启动程序。")
        .arg(kDatabaseName, journal, why);
}

QString inUseMessage(const QList<LogToTakeIn> &logs)
{
    return QStringLiteral("数据库文件“%1”正被另一个程序使用（它旁边的日志文件%2是那个程序的）。"
                          "程序没有使用或改动这些文件。\n请先关闭那个程序，再启动本程序。")
        .arg(kDatabaseName, logNames(logs));
}

// The copy with the logs taken in did not pass the check the file would get:
// the file and its logs stay as they are, and nothing the user is told to do
// may lose what the logs hold.
QString unsoundAfterRecoveryMessage(const QList<LogToTakeIn> &logs)
{
    const bool wal = std::any_of(logs.cbegin(), logs.cend(), [](const LogToTakeIn &log) { return log.wal; });
    const QString names = logNames(logs);
    if (wal)
        return QStringLiteral(
                   "数据库文件“%1”旁边的日志文件%2里有另一个程序已保存、但还没有写进数据库文件的改动；"
                   "程序在数据库文件的副本上写入这些改动之后，完整性检查没有通过。程序没有使用或改动这些文件。\n"
                   "请保留这些文件，不要删除或移走%2（那些改动只在它里面），并请懂数据库的人检查。")
            .arg(kDatabaseName, names);
    return QStringLiteral(
               "数据库文件“%1”旁边有异常退出留下的日志文件%2，但程序在数据库文件的副本上按它回滚之后，"
               "完整性检查没有通过：这个日志也许不属于它（例如数据库文件是从备份放回来的），也许数据库文件本身已损坏。"
               "程序没有使用或改动这两个文件。\n如果数据库文件是从备份放回来的，请把%2移到别处（不要删除），"
               "再启动程序；否则请保留这两个文件，并请懂数据库的人检查。")
        .arg(kDatabaseName, names);
}

// Said with any later refusal of the file once SQLite took the logs in.
QString recoveryNote(const QList<LogToTakeIn> &logs)
{
    const bool wal = std::any_of(logs.cbegin(), logs.cend(), [](const LogToTakeIn &log) { return log.wal; });
    return wal ? QStringLiteral("（打开这个文件时，程序已把它旁边的日志文件%1里另一个程序保存的改动写进了文件，"
                                "这些改动先在副本上试过；除此以外没有改动它。）")
                     .arg(logNames(logs))
               : QStringLiteral("（打开这个文件时，程序已按它旁边的日志文件%1撤销了上次异常退出时没有完成的保存，"
                                "先在副本上试过；除此以外没有改动它。）")
                     .arg(logNames(logs));
}

QString trialFailedMessage(const QList<LogToTakeIn> &logs, const QString &cause)
{
    return QStringLiteral("数据库文件“%1”旁边有日志文件%2。程序要先在数据库文件的副本上试用它，但没能做到（%3）。"
                          "程序没有使用或改动这些文件。\n请解决上述问题（例如腾出磁盘空间）后，再启动程序。")
        .arg(kDatabaseName, logNames(logs), cause);
}

// The logs SQLite would take into an unmasked file: a journal whose header
// it would play back, and a WAL when the file's header says WAL mode.
// False (the message in *error) when the journal cannot be read.
bool findLogsToTakeIn(const QByteArray &target, const DatabaseFile::Probe &found, HotJournal::Reading *journal,
                      QList<LogToTakeIn> *logs, QString *error)
{
    const QByteArray journalPath = target + "-journal";
    struct stat st;
    if (::stat(journalPath.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        *journal = HotJournal::read(journalPath);
        const QString name = companionName(target, "-journal");
        if (journal->kind == HotJournal::Reading::Kind::Unreadable) {
            *error = QStringLiteral("无法读取数据库文件“%1”旁边的日志文件“%2”（%3），程序没有使用或改动这两个文件。")
                         .arg(kDatabaseName, name, OsErrorText::describe(journal->error));
            return false;
        }
        if (journal->kind == HotJournal::Reading::Kind::Journal)
            *logs << LogToTakeIn{name, false};
    }
    const QByteArray walPath = target + "-wal";
    if (found.walMode && ::stat(walPath.constData(), &st) == 0 && S_ISREG(st.st_mode))
        *logs << LogToTakeIn{companionName(target, "-wal"), true};
    return true;
}

// Opens the connection and puts the program's own SQL functions on it.
bool openSession(QSqlDatabase db, QString *error)
{
    if (!db.open()) {
        const QSqlError failed = db.lastError();
        *error = openFailure(Sql::Error(failed.text(), QString(), failed.nativeErrorCode().toInt()));
        return false;
    }
    const QVariant handle = db.driver()->handle();
    sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.data())
        : nullptr;
    if (!SqlFunctions::registerAll(raw)) {
        *error = QStringLiteral("数据库打开出错!\n无法登记程序自己的 SQL 函数。");
        db.close();
        return false;
    }
    return true;
}

// Takes the file for the run, and with it SQLite's recovery of a log beside
// it: a hot journal is rolled back, a WAL taken in. A file another tool left
// in WAL mode goes back to the rollback journal the program keeps (the WAL
// is written into the file and removed), so the close can mask it. True when
// the file was in WAL mode; *locked is set once the lock is taken (and with
// it the file may have been changed). Throws Sql::Error.
bool beginSession(const QSqlDatabase &db, bool *locked)
{
    Sql::exec(db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    Sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
    // Takes the file's lock now and keeps it: no other process reads or
    // writes the file while the program runs.
    Sql::exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
    *locked = true;
    Sql::exec(db, QStringLiteral("COMMIT"));
    const bool wasWal = Sql::scalar(db, QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal");
    const QString rollbackMode = QStringLiteral("PRAGMA journal_mode = DELETE");
    if (wasWal && Sql::scalar(db, rollbackMode).toString() != QLatin1String("delete"))
        throw Sql::Error(QStringLiteral("数据库文件停留在 WAL 日志方式，无法改回程序使用的日志方式"), rollbackMode);
    // Fails at once for a damaged file rather than at the first page.
    Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return wasWal;
}

bool quickCheckPasses(const QSqlDatabase &db)
{
    try {
        Sql::Rows q = Sql::run(db, QStringLiteral("PRAGMA quick_check"));
        QStringList findings;
        while (q.next())
            findings << q.value(0).toString();
        return findings == QStringList{QStringLiteral("ok")};
    } catch (const Sql::Error &) {
        return false;
    }
}

// SQLite recovers the copy as it would the file (the same session), and the
// copy gets the check the file would get before use. The connection stays
// open for the checks that follow.
bool recoveredCopyPasses(QSqlDatabase db, const QString &copy, const QList<LogToTakeIn> &logs, QString *error)
{
    db.setDatabaseName(copy);
    QString cause;
    if (!openSession(db, &cause)) {
        *error = trialFailedMessage(logs, cause);
        return false;
    }
    try {
        bool locked = false;
        beginSession(db, &locked);
        if (quickCheckPasses(db))
            return true;
        *error = unsoundAfterRecoveryMessage(logs);
    } catch (const Sql::Error &e) {
        *error = damageCode(e.code()) ? unsoundAfterRecoveryMessage(logs) : trialFailedMessage(logs, causeOf(e));
    }
    return false;
}

// Where the books are: the name in the data folder, the file itself (the
// link's target when the name is a link) and the folder the file lies in.
struct Location {
    QByteArray link;
    QByteArray target;
    QByteArray folder;
};

// An older file name is taken over, unless both names exist: then the
// current one is used and the old one left where it is. A link is renamed
// as a link.
bool takeOverOldName(QString *error)
{
    const QString old = AppPaths::filePath(kOldDatabaseName);
    const QByteArray oldNative = QFile::encodeName(old);
    const QByteArray liveNative = QFile::encodeName(AppPaths::filePath(kDatabaseName));
    if (!present(oldNative) || present(liveNative))
        return true;
    const DatabaseFile::Probe found = DatabaseFile::probe(old);
    if (found.kind != HeaderKind::Missing && !isOurs(old, found)) {
        *error = notOursMessage(kOldDatabaseName, found);
        return false;
    }
    if (::rename(oldNative.constData(), liveNative.constData()) != 0) {
        *error = QStringLiteral("无法把“%1”改名为“%2”（%3）。")
                     .arg(kOldDatabaseName, kDatabaseName, OsErrorText::describe(errno));
        return false;
    }
    return true;
}

// A link (books kept on another drive) is followed: the work, and SQLite's
// journal, happen at its target; the link itself stays as it is.
bool followLink(Location *where, QString *error)
{
    where->link = QFile::encodeName(AppPaths::filePath(kDatabaseName));
    where->target = where->link;
    where->folder = QFile::encodeName(AppPaths::programFolder());
    struct stat st;
    if (::lstat(where->link.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    char *resolved = ::realpath(where->link.constData(), nullptr);
    if (!resolved) {
        char target[PATH_MAX] = {};
        const ssize_t n = ::readlink(where->link.constData(), target, sizeof target - 1);
        *error = QStringLiteral("数据库文件“%1”是一个链接，它指向的“%2”找不到（%3，也许那个磁盘没有连接）。"
                                "程序没有新建数据库，也没有改动这个链接。")
                     .arg(kDatabaseName, QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(n, 0)))),
                          OsErrorText::describe(errno));
        return false;
    }
    where->target = QByteArray(resolved);
    std::free(resolved);
    where->folder = where->target.left(qMax(1, int(where->target.lastIndexOf('/'))));
    return true;
}

// The logs beside the file, and beside the link when it is one.
QString logProblem(const Location &where, const DatabaseFile::Probe &found)
{
    QString problem = companionProblem(where.target, found);
    if (problem.isEmpty() && where.target != where.link)
        problem = besideLinkProblem(where.link, where.target);
    return problem;
}

// Whether a new file may not be made (or an empty one taken as new) here.
bool refusesNewFile(const Location &where, const DatabaseFile::Probe &found, QString *error)
{
    if (QString problem = writeProblem(where.link, where.folder);
        !problem.isEmpty() || !(problem = logProblem(where, found)).isEmpty()) {
        *error = problem;
        return true;
    }
    return false;
}

bool createNewFile(const Location &where, const DatabaseFile::Probe &found, QString *error)
{
    if (refusesNewFile(where, found, error))
        return false;
    // Made here, for the user alone; SQLite's journals take its mode.
    if (!PrivateFiles::createEmpty(AppPaths::filePath(kDatabaseName))) {
        *error = QStringLiteral("无法新建数据库文件“%1”（%2）。").arg(kDatabaseName, OsErrorText::describe(errno));
        return false;
    }
    return true;
}

// A file of ours that can be written, with no log beside it that is not its own.
bool ourFileUsable(const Location &where, const DatabaseFile::Probe &found, QString *error)
{
    if (!isOurs(AppPaths::filePath(kDatabaseName), found)) {
        *error = notOursMessage(kDatabaseName, found);
        return false;
    }
    if (QString problem = writeProblem(where.link, where.folder);
        !problem.isEmpty() || !(problem = logProblem(where, found)).isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}

// A masked or torn file gets SQLite's header back; an unmasked one has it.
bool putSqliteHeaderBack(const DatabaseFile::Probe &found, QString *error)
{
    if (found.kind == HeaderKind::Sqlite)
        return true;
    QString why;
    if (DatabaseFile::writeHeader(AppPaths::filePath(kDatabaseName), DatabaseFile::sqliteHeader(), found.head, &why))
        return true;
    *error = QStringLiteral("数据库打开出错!\n%1。").arg(why);
    return false;
}
}

DatabaseConnection::DatabaseConnection(QObject *parent)
    : QObject(parent)
{
}

DatabaseConnection *DatabaseConnection::instance()
{
    static DatabaseConnection *module = new DatabaseConnection(QCoreApplication::instance());
    return module;
}

QString DatabaseConnection::connectionName()
{
    return QStringLiteral("adoConn");
}

QSqlDatabase DatabaseConnection::adoConn() const
{
    return QSqlDatabase::database(connectionName(), false);
}

QString DatabaseConnection::databasePath() const
{
    return AppPaths::filePath(kDatabaseName);
}

bool DatabaseConnection::isOpen() const
{
    return QSqlDatabase::contains(connectionName()) && adoConn().isOpen();
}

int DatabaseConnection::locateOrCreateDatabase(QString *error)
{
    m_checkBeforeUse = false;
    m_headFound.clear();
    m_recoveryNote.clear();
    m_logsTakenIn = false;
    m_maskAtClose = false;
    m_damaged = false;

    Location where;
    if (!takeOverOldName(error) || !followLink(&where, error))
        return -1;
    m_target = where.target;
    const DatabaseFile::Probe found = DatabaseFile::probe(databasePath());
    switch (found.kind) {
    case HeaderKind::Missing:
        return createNewFile(where, found, error) ? 1 : -1;
    case HeaderKind::Empty:
        // A file SQLite created but never wrote: nothing in it to keep.
        return refusesNewFile(where, found, error) ? -1 : 1;
    case HeaderKind::Marker:
    case HeaderKind::Torn:
    case HeaderKind::Sqlite:
        if (!ourFileUsable(where, found, error) || !logsTriedOnACopy(where.target, found, error)
            || !putSqliteHeaderBack(found, error))
            return -1;
        // Found unmasked (a run that did not close) or torn (a crash while the
        // header was written): checked before use.
        m_checkBeforeUse = found.kind != HeaderKind::Marker;
        m_headFound = found.kind == HeaderKind::Sqlite ? QByteArray() : found.head;
        return 0;
    case HeaderKind::Foreign:
    case HeaderKind::Unreadable:
        *error = notOursMessage(kDatabaseName, found);
        return -1;
    }
    return -1;
}

// A log SQLite would take into an unmasked file, when it opens it, is judged
// first. A file another program still has open is refused as in use; a
// journal that cannot be the file's is refused by name. Otherwise a copy of
// the file gets the logs first, and the checks the file would get: only a
// copy that passes lets SQLite at the file, so a backup put back beside
// another run's journal is never rolled into, and a refusal leaves the file
// and its logs byte for byte.
bool DatabaseConnection::logsTriedOnACopy(const QByteArray &target, const DatabaseFile::Probe &found, QString *error)
{
    RecoveryCopy::removeLeftovers(target);
    if (found.kind != HeaderKind::Sqlite)
        return true;
    HotJournal::Reading journal;
    QList<LogToTakeIn> logs;
    if (!findLogsToTakeIn(target, found, &journal, &logs, error))
        return false;
    if (logs.isEmpty())
        return true;
    // A log of a program that has the file open is no crash's to judge.
    if (DatabaseFile::lockedByAnotherProcess(target)) {
        *error = inUseMessage(logs);
        return false;
    }
    if (const QString why = HotJournal::mismatch(journal, found); !why.isEmpty()) {
        *error = foreignJournalMessage(logs.first().name, why);
        return false;
    }
    RecoveryCopy copy(target);
    QString cause;
    if (!copy.make(&cause)) {
        *error = trialFailedMessage(logs, cause);
        return false;
    }
    const QString trial = QStringLiteral("recoveryTrial");
    bool passed = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), trial);
        passed = recoveredCopyPasses(db, copy.path(), logs, error) && definitionsAreOurs(db, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(trial);
    if (passed)
        m_recoveryNote = recoveryNote(logs);
    return passed;
}

bool DatabaseConnection::inTransaction() const
{
    const QSqlDatabase db = adoConn();
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.data())
        : nullptr;
    return raw && sqlite3_get_autocommit(raw) == 0;
}

bool DatabaseConnection::connect(QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName())
        ? QSqlDatabase::database(connectionName(), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(databasePath());
    if (!openSession(db, error))
        return false;
    bool locked = false;
    try {
        const bool wasWal = beginSession(db, &locked);
        m_logsTakenIn = locked && !m_recoveryNote.isEmpty();
        if (wasWal) {
            // Another tool's index of its WAL, of no use once the WAL is gone.
            const QByteArray index = m_target + "-shm";
            struct stat st;
            if (::lstat(index.constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(index.constData());
        }
    } catch (const Sql::Error &e) {
        m_logsTakenIn = locked && !m_recoveryNote.isEmpty();
        // Waiting for the lock, then finding our marker: another copy of the
        // program (another data folder linked to the same file) held it and
        // has just closed it. The file is sound.
        const HeaderKind now = DatabaseFile::classify(databasePath());
        *error = damageCode(e.code()) && (now == HeaderKind::Marker || now == HeaderKind::Torn)
            ? QStringLiteral("数据库文件“%1”正被本程序的另一个副本使用，或刚刚被它关闭（也许另一个数据文件夹里的"
                             "“%1”链接到同一个文件）。程序没有改动这个文件；请稍后再启动程序。").arg(kDatabaseName)
            : openFailure(e);
        db.close();
        return false;
    }
    ++m_openings;
    return true;
}

bool DatabaseConnection::checkBeforeUse(QString *error)
{
    if (quickCheckPasses(adoConn()))
        return true;
    *error = damagedMessage();
    return false;
}

bool DatabaseConnection::definitionsAreOurs(const QSqlDatabase &db, QString *error)
{
    QStringList triggers;
    QList<TableClauses::Clause> clauses;
    try {
        triggers = Schema::foreignTriggers(db);
        clauses = TableClauses::foreign(db);
    } catch (const Sql::Error &e) {
        *error = openFailure(e);
        return false;
    }
    if (!triggers.isEmpty()) {
        *error = DefinitionRefusal::triggers(kDatabaseName, triggers);
        return false;
    }
    if (!clauses.isEmpty()) {
        *error = DefinitionRefusal::clauses(kDatabaseName, clauses);
        return false;
    }
    return true;
}

void DatabaseConnection::disconnect()
{
    // Before the shared connection: its lock on the file goes with it.
    ReadConnections::closeAll();
    if (!QSqlDatabase::contains(connectionName()))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}

void DatabaseConnection::refuseOpen(QString message)
{
    disconnect();
    if (!m_headFound.isEmpty()) {
        QString why;
        if (!DatabaseFile::writeHeader(databasePath(), m_headFound, DatabaseFile::sqliteHeader(), &why))
            message += QLatin1Char('\n') + why + QStringLiteral("。");
    }
    // Whatever the message says of the file, SQLite's recovery did change it.
    if (m_logsTakenIn)
        message += QLatin1Char('\n') + m_recoveryNote;
    m_headFound.clear();
    m_checkBeforeUse = false;
    m_maskAtClose = false;
    m_logsTakenIn = false;
    m_recoveryNote.clear();
    Messages::get().box(message);
}

bool DatabaseConnection::openDatabase()
{
    QString error;
    const int located = locateOrCreateDatabase(&error);
    if (located < 0) {
        Messages::get().box(error);
        return false;
    }
    m_createdNew = located == 1;
    if (!connect(&error) || (m_checkBeforeUse && !checkBeforeUse(&error)) || !definitionsAreOurs(adoConn(), &error)) {
        refuseOpen(error);
        return false;
    }
    try {
        if (m_createdNew)
            Schema::createSchema(adoConn());
        else
            Schema::upgradeSchema(adoConn(), m_longStepNotice);
    } catch (const Sql::Error &e) {
        qWarning("database layout not updated: %s", e.what());
        refuseOpen(damageCode(e.code()) ? damagedMessage()
                                        : QStringLiteral("数据库结构更新失败，数据库没有改动：\n%1").arg(e.message()));
        return false;
    }
    m_headFound.clear();
    m_logsTakenIn = false;
    m_recoveryNote.clear();
    m_maskAtClose = true;
    return true;
}

void DatabaseConnection::closeDatabase()
{
    disconnect();
    if (!m_maskAtClose)
        return;
    m_maskAtClose = false;
    removeSpentJournal(m_target);
    QString why;
    if (!DatabaseFile::writeHeader(databasePath(), DatabaseFile::marker(), DatabaseFile::sqliteHeader(), &why))
        Messages::get().box(QStringLiteral("关闭数据库时出错：%1。\n数据都已保存；下次启动时程序会先检查这个文件再使用它。")
                                .arg(why));
}

void DatabaseConnection::noteStatementError(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok)
        noteFailure(code);
}

void DatabaseConnection::noteFailure(int code)
{
    if (!damageCode(code))
        return;
    // A read on another thread: heard on the connection's own thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, code] { noteFailure(code); }, Qt::QueuedConnection);
        return;
    }
    // Only for a file in use: the opening steps report their own failures.
    if (m_damaged || !m_maskAtClose)
        return;
    m_damaged = true;
    m_maskAtClose = false;
    // SQLite itself refuses every write from here on.
    QSqlQuery(adoConn()).exec(QStringLiteral("PRAGMA query_only = ON"));
    m_damageUnsaid = true;
    if (!Sql::inTransaction())
        sayPendingNotice();
}

void DatabaseConnection::sayPendingNotice()
{
    if (!m_damageUnsaid)
        return;
    m_damageUnsaid = false;
    Messages::get().box(QStringLiteral("数据库文件“%1”已损坏，程序已停止写入数据，以免损坏扩大；这一步没有保存。\n"
                                       "请关闭程序，用备份的副本替换这个文件后再启动。").arg(kDatabaseName));
}

bool DatabaseConnection::hasTable(const QString &name) const
{
    if (!isOpen())
        return false;
    try {
        return Schema::hasTable(adoConn(), name);
    } catch (const Sql::Error &) {
        return false;
    }
}
