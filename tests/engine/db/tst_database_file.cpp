#include "DatabaseFile.h"
#include "SqliteStatement.h"
#include "OtherUser.h"
#include "RecordingMessages.h"
#include "Schema.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "DatabaseConnection.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The database file against bad luck and hostile surroundings: files a crash
// or a bad disk left, links to books kept elsewhere, files of other users,
// folders that cannot be written, a folder name that is not UTF-8.
namespace {

DatabaseConnection *conn()
{
    return DatabaseConnection::instance();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Our database with enough purchases to fill many pages, closed (masked).
void makeBooks(int purchases = 3000, int memoLength = 40)
{
    QVERIFY(conn()->openDatabase());
    {
        Sql::Transaction t;
        for (int i = 0; i < purchases; ++i)
            Sql::exec(
                "INSERT INTO yprk(商品名称, 商品编码, 入库数量, 合计, 入库日期, 备注) VALUES(?, ?, 1, 2, '2026-01-02', "
                "?)",
                {QStringLiteral("商品%1").arg(i), QStringLiteral("C%1").arg(i), QString(memoLength, QLatin1Char('x'))});
        t.commit();
    }
    conn()->closeDatabase();
}

// What a crash leaves: the file unmasked.
void leaveUnmasked(const QString &path)
{
    QVERIFY(DatabaseFile::restoreDatabaseHeader(path));
}

// Another process runs the statements on the file and dies without closing
// it: what is committed stays, what is not stays in a hot journal.
void inAChildThatDies(const QString &path, const char *statements)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK)
            sqlite3_exec(db, statements, nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
}

// A run killed in the middle of a write: a child process changes every
// purchase with a tiny page cache (so changed pages reach the file) and dies
// before the commit, leaving its journal beside the file. With `pageOne` the
// write adds a table half-way, so the journal holds page 1 too, in one of
// the many parts (each begun by a header) that the page cache's spills make.
void killedInTheMiddleOfAWrite(const QString &path, bool pageOne = false)
{
    inAChildThatDies(path,
                     pageOne
                         ? "PRAGMA cache_size = 1; BEGIN; UPDATE yprk SET 备注 = 'half written' WHERE rowid <= 1500; "
                           "CREATE TABLE scratch(x); UPDATE yprk SET 备注 = 'half written' WHERE rowid > 1500;"
                         : "PRAGMA cache_size = 1; BEGIN; UPDATE yprk SET 备注 = 'half written';");
    QVERIFY(QFile::exists(path + "-journal"));
}

QByteArray tornHeader()
{
    // A crash in the middle of masking: the first bytes new, the rest old.
    return DatabaseFile::marker().left(7) + DatabaseFile::sqliteHeader().mid(7);
}

struct stat statOf(const QString &path, bool followLink = true)
{
    struct stat st = {};
    const QByteArray native = QFile::encodeName(path);
    if (followLink)
        ::stat(native.constData(), &st);
    else
        ::lstat(native.constData(), &st);
    return st;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

}

class TestDatabaseFile : public QObject
{
    Q_OBJECT
private slots:
    void uncleanFiles_data();
    void uncleanFiles();
    void damageFoundInUse_data();
    void damageFoundInUse();
    void linksAndOwners_data();
    void linksAndOwners();
    void folderNameNotUtf8();
    void filesBesideTheBooks_data();
    void filesBesideTheBooks();
    void plantedTriggers_data();
    void plantedTriggers();
    void logsBesideTheFileOrALink_data();
    void logsBesideTheFileOrALink();
    void fileJustClosedByAnotherCopy();
    void plantedClauses_data();
    void plantedClauses();
    void journalOfAnotherFile_data();
    void journalOfAnotherFile();
    void walLeftByAnotherTool_data();
    void walLeftByAnotherTool();
    void walLeftBesideALink();
};

void TestDatabaseFile::uncleanFiles_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left open by a crash, sound") << "unmasked" << true;
    QTest::newRow("header torn by a crash, sound") << "torn" << true;
    QTest::newRow("made before the application id, left open") << "old unmasked" << true;
    QTest::newRow("killed in the middle of a write") << "unmasked killed" << true;
    QTest::newRow("made before the application id, killed in the middle of a write") << "old unmasked killed" << true;
    QTest::newRow("left open, 16 KB of random bytes inside") << "unmasked damaged" << false;
    QTest::newRow("header torn, 16 KB of random bytes inside") << "torn damaged" << false;
    QTest::newRow("left open, cut to half its length") << "unmasked cut" << false;
}

// A file not closed cleanly is checked before use: a sound one opens (and a
// file of ours without the id gets it), a damaged one is refused and left
// exactly as it was.
void TestDatabaseFile::uncleanFiles()
{
    QFETCH(QString, state);
    QFETCH(bool, opens);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    makeBooks();
    QVERIFY(!messages.entries().size());
    const QByteArray sound = fileBytes(path);

    if (state.startsWith("old")) {
        // Take the id away, as a file written before it existed. Its tables,
        // the product totals and their triggers included, make it ours.
        leaveUnmasked(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("PRAGMA application_id = 0"));
            db.close();
        }
        QSqlDatabase::removeDatabase("old");
    } else if (state.startsWith("unmasked")) {
        leaveUnmasked(path);
    } else if (state.startsWith("torn")) {
        writeBytes(path, 0, tornHeader());
        QCOMPARE(DatabaseFile::classify(path), DatabaseFile::HeaderKind::Torn);
    }
    if (state.endsWith("killed"))
        killedInTheMiddleOfAWrite(path);
    if (state.endsWith("damaged"))
        writeBytes(path, (sound.size() / 2) & ~4095, randomBytes(16384, 7));
    if (state.endsWith("cut"))
        QVERIFY(QFile::resize(path, (sound.size() / 2) & ~4095));
    const QByteArray before = fileBytes(path);

    QCOMPARE(conn()->openDatabase(), opens);
    if (opens) {
        QVERIFY(messages.entries().isEmpty());
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), 3000);
        // Nothing of an unfinished write survives.
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 备注 = ?", {QString(40, QLatin1Char('x'))}).toInt(), 3000);
        QCOMPARE(Sql::scalar("PRAGMA application_id").toLongLong(), qint64(DatabaseFile::applicationId));
        QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN ('yprk', 'ypck')")
                     .toInt(), 6);
        QCOMPARE(Sql::scalar("SELECT purchase_rows FROM product_totals WHERE 商品编码 = 'C7'").toInt(), 1);
        conn()->closeDatabase();
        QCOMPARE(fileBytes(path).left(16), DatabaseFile::marker());
    } else {
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(QStringLiteral("已损坏")), qPrintable(messages.last()));
        QVERIFY(messages.last().contains(QStringLiteral("备份")));
        QVERIFY(!conn()->isOpen());
        conn()->closeDatabase();
        QCOMPARE(fileBytes(path), before);
    }
    QCOMPARE(entries(home.path()), QStringList({"dbOffice.db"}));
}

// Damage in a file that was closed cleanly shows when a page is read: from then
// on nothing is written, the user is told once, and the file is left unmasked,
// so the next start checks it and refuses it. Found inside a transaction,
// the notice waits until the transaction is over.
void TestDatabaseFile::damageFoundInUse_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<bool>("fastStatement");
    QTest::newRow("outside a transaction") << false << false;
    QTest::newRow("inside a transaction") << true << false;
    QTest::newRow("through the fast statement") << false << true;
}

void TestDatabaseFile::damageFoundInUse()
{
    QFETCH(bool, inTransaction);
    QFETCH(bool, fastStatement);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    makeBooks();
    const qint64 size = QFileInfo(path).size();
    // The purchases' last pages.
    writeBytes(path, size - 6 * 4096, randomBytes(16384, 11));

    QVERIFY(conn()->openDatabase());
    QVERIFY(messages.entries().isEmpty());
    const QByteArray opened = fileBytes(path);
    int failures = 0;
    {
        std::optional<Sql::Transaction> transaction;
        if (inTransaction)
            transaction.emplace();
        for (const char *read : {"SELECT sum(length(备注)) FROM yprk", "SELECT count(*) FROM yprk ORDER BY 入库日期",
                                 "SELECT max(商品编码) FROM yprk", "PRAGMA quick_check"}) {
            try {
                if (fastStatement) {
                    SqliteStatement q(Sql::connection(), QString::fromUtf8(read));
                    while (q.next()) {
                    }
                } else {
                    Sql::Rows q = Sql::run(read);
                    while (q.next()) {
                    }
                }
            } catch (const Sql::Error &e) {
                QCOMPARE(e.code() & 0xff, SQLITE_CORRUPT);
                ++failures;
            }
        }
        QCOMPARE(messages.entries().size(), inTransaction ? 0 : 1);
    }
    QVERIFY(failures > 0);
    QVERIFY(conn()->damaged());
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY(messages.last().contains(QStringLiteral("已停止写入")));

    bool refused = false;
    try {
        Sql::exec("INSERT INTO cydx(短信内容) VALUES('不该写入')");
    } catch (const Sql::Error &) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(messages.entries().size(), 1);
    conn()->closeDatabase();
    QCOMPARE(fileBytes(path), opened);
    QCOMPARE(fileBytes(path).left(16), DatabaseFile::sqliteHeader());

    messages.clear();
    QVERIFY(!conn()->openDatabase());
    QVERIFY(messages.last().contains(QStringLiteral("已损坏")));
    QCOMPARE(fileBytes(path), opened);
}

void TestDatabaseFile::linksAndOwners_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("says");
    QTest::newRow("link to books on another drive") << "absolute link" << true << "";
    QTest::newRow("relative link") << "relative link" << true << "";
    QTest::newRow("link to a link") << "link chain" << true << "";
    QTest::newRow("link whose target is gone") << "dangling link" << false << "链接";
    QTest::newRow("file of another user") << "stranger's file" << true << "";
    QTest::newRow("file of another user we may not write") << "stranger's read-only file" << false << "不能写入";
    QTest::newRow("folder we may not write") << "read-only folder" << false << "文件夹";
    QTest::newRow("link into a folder we may not write") << "link into read-only folder" << false << "文件夹";
}

// A link is followed to its target and never replaced; a file keeps its owner
// and mode; what cannot be written is refused before anything is written.
void TestDatabaseFile::linksAndOwners()
{
    QFETCH(QString, setup);
    QFETCH(bool, opens);
    QFETCH(QString, says);
    const bool needsRoot = setup.startsWith("stranger's");
    if (needsRoot && !AsOtherUser::runningAsRoot())
        QSKIP("files of another user can only be made as root");

    TestHome home;
    QTemporaryDir elsewhere; // the other drive
    RecordingMessages messages;
    const QString live = home.file("dbOffice.db");
    makeBooks(10);
    QVERIFY(QFile::exists(live));

    QString target = live;
    if (setup.contains("link")) {
        target = elsewhere.filePath("books.db");
        QVERIFY(QFile::rename(live, target));
        QByteArray linkText = QFile::encodeName(target);
        if (setup == "relative link")
            linkText = QFile::encodeName(QDir(home.path()).relativeFilePath(target));
        if (setup == "link chain") {
            const QString middle = elsewhere.filePath("current.db");
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(middle).constData()), 0);
            linkText = QFile::encodeName(middle);
        }
        if (setup == "dangling link") {
            QVERIFY(QFile::remove(target));
            linkText = QFile::encodeName(elsewhere.filePath("unplugged/books.db"));
        }
        QCOMPARE(::symlink(linkText.constData(), QFile::encodeName(live).constData()), 0);
    }
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (setup != "dangling link")
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    if (setup.startsWith("stranger's"))
        QCOMPARE(::chown(QFile::encodeName(target).constData(), AsOtherUser::stranger, AsOtherUser::stranger), 0);
    if (setup == "stranger's read-only file")
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);

    // Rows that need a user without rights over the file or folder run as one.
    const bool asOther = setup == "stranger's read-only file" || setup.contains("read-only folder");
    if (asOther) {
        // The other user may reach everything, and write nowhere it should not.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
        if (setup.contains("read-only folder")) {
            const uid_t user = AsOtherUser::runningAsRoot() ? AsOtherUser::nobody : ::geteuid();
            QCOMPARE(::chown(QFile::encodeName(target).constData(), user, user), 0);
            QCOMPARE(::chmod(QFile::encodeName(targetFolder).constData(), 0555), 0);
        }
    }

    const QByteArray before = fileBytes(target);
    const struct stat targetBefore = statOf(target);
    const QByteArray linkBefore = QFileInfo(live).isSymLink() ? QFile::encodeName(QFileInfo(live).symLinkTarget()) : QByteArray();
    const QStringList homeBefore = entries(home.path());
    const QStringList elsewhereBefore = entries(elsewhere.path());

    bool opened = false;
    {
        std::unique_ptr<AsOtherUser> other(asOther ? new AsOtherUser : nullptr);
        opened = conn()->openDatabase();
        if (opened) {
            Sql::exec("INSERT INTO cydx(短信内容) VALUES('经链接写入')");
            conn()->closeDatabase();
        }
    }
    QCOMPARE(opened, opens);
    if (!opens) {
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(says), qPrintable(messages.last()));
        conn()->closeDatabase();
        QCOMPARE(fileBytes(target), before);
    } else {
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        QCOMPARE(fileBytes(target).left(16), DatabaseFile::marker());
        QVERIFY(conn()->openDatabase());
        QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '经链接写入'").toInt(), 1);
        conn()->closeDatabase();
    }
    // The link is still the same link, the target keeps its owner and mode,
    // and nothing was left beside either.
    QCOMPARE(QFileInfo(live).isSymLink(), !linkBefore.isEmpty());
    if (!linkBefore.isEmpty())
        QCOMPARE(QFile::encodeName(QFileInfo(live).symLinkTarget()), linkBefore);
    const struct stat targetAfter = statOf(target);
    QCOMPARE(targetAfter.st_uid, targetBefore.st_uid);
    QCOMPARE(targetAfter.st_mode, targetBefore.st_mode);
    QCOMPARE(targetAfter.st_ino, targetBefore.st_ino);
    QCOMPARE(entries(home.path()), homeBefore);
    QCOMPARE(entries(elsewhere.path()), elsewhereBefore);
    ::chmod(QFile::encodeName(targetFolder).constData(), 0700);
}

// A data folder whose name Qt cannot hold as text is still the folder used:
// no look-alike sibling appears, and the books are where the user put them.
void TestDatabaseFile::folderNameNotUtf8()
{
    QTemporaryDir base;
    const QByteArray folder = QFile::encodeName(base.path()) + "/\xe5\xba\x97\xb5\xea"; // "店" then GBK bytes
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray previous = qgetenv("KAVANTO_HOME");
    qputenv("KAVANTO_HOME", folder);
    {
        RecordingMessages messages;
        QVERIFY(conn()->openDatabase());
        Sql::exec("INSERT INTO cydx(短信内容) VALUES('原处')");
        conn()->closeDatabase();
        QVERIFY(SettingsFile().writeString("Sys", "k", "v"));
        QVERIFY(messages.entries().isEmpty());
        QVERIFY(conn()->openDatabase());
        QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '原处'").toInt(), 1);
        conn()->closeDatabase();
    }
    qputenv("KAVANTO_HOME", previous);

    QStringList found;
    DIR *dir = ::opendir(QFile::encodeName(base.path()).constData());
    QVERIFY(dir);
    while (const dirent *e = ::readdir(dir))
        if (qstrcmp(e->d_name, ".") && qstrcmp(e->d_name, ".."))
            found << QString::fromLatin1(QByteArray(e->d_name).toHex());
    ::closedir(dir);
    QCOMPARE(found, QStringList({QString::fromLatin1(folder.mid(folder.lastIndexOf('/') + 1).toHex())}));
    for (const char *name : {"/dbOffice.db", "/filename.ini"}) {
        struct stat st;
        QVERIFY2(::stat((folder + name).constData(), &st) == 0 && S_ISREG(st.st_mode), name);
    }
    char head[16];
    const int fd = ::open((folder + "/dbOffice.db").constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::read(fd, head, 16), ssize_t(16));
    ::close(fd);
    QCOMPARE(QByteArray(head, 16), DatabaseFile::marker());

    // QTemporaryDir cannot name what is inside either.
    for (const char *name : {"/dbOffice.db", "/filename.ini", "/Kavanto.lock"})
        ::unlink((folder + name).constData());
    QCOMPARE(::rmdir(folder.constData()), 0);
}

void TestDatabaseFile::filesBesideTheBooks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("says");
    QTest::newRow("closed books put back beside a killed run's journal") << "masked + journal" << false << "dbOffice.db-journal";
    QTest::newRow("header torn, a journal beside it") << "torn + journal" << false << "dbOffice.db-journal";
    QTest::newRow("closed books, a WAL beside them") << "masked + wal" << false << "dbOffice.db-wal";
    QTest::newRow("left open by a crash, a WAL beside them") << "unmasked + wal" << false << "dbOffice.db-wal";
    QTest::newRow("closed books through a link, a journal beside the target")
        << "link, masked + journal" << false << "/books.db-journal";
    QTest::newRow("left open by a killed run, its own journal") << "unmasked + journal" << true << "";
    QTest::newRow("journal that is a pipe") << "unmasked + fifo journal" << false << "不是普通文件";
    QTest::newRow("books that are a pipe") << "fifo books" << false << "不是普通文件";
    QTest::newRow("books that are a folder") << "folder books" << false << "不是普通文件";
    QTest::newRow("books that are a link to an endless device") << "device books" << false << "不是普通文件";
}

// What lies beside the books and what the books are: a journal or WAL beside
// a file that was closed cleanly belongs to another file and is never rolled
// into it (both stay byte for byte); a run of ours killed mid-write keeps
// SQLite's recovery; a pipe, folder or device is refused at once, unopened.
void TestDatabaseFile::filesBesideTheBooks()
{
    QFETCH(QString, setup);
    QFETCH(bool, opens);
    QFETCH(QString, says);
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    const QString live = home.file("dbOffice.db");
    const QByteArray liveNative = QFile::encodeName(live);
    if (setup.contains("books")) {
        if (setup.startsWith("fifo"))
            QCOMPARE(::mkfifo(liveNative.constData(), 0600), 0);
        else if (setup.startsWith("folder"))
            QCOMPARE(::mkdir(liveNative.constData(), 0700), 0);
        else
            QCOMPARE(::symlink("/dev/zero", liveNative.constData()), 0);
        QVERIFY(!conn()->openDatabase());
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(says), qPrintable(messages.last()));
        QVERIFY(messages.last().contains(QStringLiteral("dbOffice.db")));
        QCOMPARE(entries(home.path()), QStringList({"dbOffice.db"}));
        return;
    }

    makeBooks();
    QString books = live;
    if (setup.startsWith("link")) {
        books = elsewhere.filePath("books.db");
        QVERIFY(QFile::rename(live, books));
        QCOMPARE(::symlink(QFile::encodeName(books).constData(), liveNative.constData()), 0);
    }
    const QByteArray closed = fileBytes(books);
    if (setup.contains("wal")) {
        if (setup.startsWith("unmasked"))
            leaveUnmasked(books);
        QFile wal(books + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.write(randomBytes(4096, 3));
    } else if (setup.contains("fifo journal")) {
        leaveUnmasked(books);
        QCOMPARE(::mkfifo(QFile::encodeName(books + "-journal").constData(), 0600), 0);
    } else {
        // A run of the same books killed mid-write leaves its journal ...
        leaveUnmasked(books);
        killedInTheMiddleOfAWrite(books);
        // ... and the closed copy from the backup is put back beside it.
        if (setup.startsWith("masked") || setup.startsWith("link")) {
            QFile f(books);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(closed), closed.size());
        } else if (setup.startsWith("torn")) {
            QFile f(books);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(closed), closed.size());
            f.close();
            writeBytes(books, 0, tornHeader());
        }
    }
    const QString companion = QFileInfo(books).fileName() + (setup.contains("wal") ? "-wal" : "-journal");
    const QString companionPath = QFileInfo(books).absolutePath() + '/' + companion;
    const QByteArray booksBefore = fileBytes(books);
    const QByteArray companionBefore = setup.contains("fifo") ? QByteArray() : fileBytes(companionPath);

    QCOMPARE(conn()->openDatabase(), opens);
    if (opens) {
        QVERIFY(messages.entries().isEmpty());
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 备注 = ?", {QString(40, QLatin1Char('x'))}).toInt(), 3000);
        conn()->closeDatabase();
        QVERIFY(!QFile::exists(companionPath));
        return;
    }
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(says), qPrintable(messages.last()));
    QVERIFY(messages.last().contains(QStringLiteral("“dbOffice.db”")));
    QVERIFY(!conn()->isOpen());
    conn()->closeDatabase();
    QCOMPARE(fileBytes(books), booksBefore);
    if (!setup.contains("fifo"))
        QCOMPARE(fileBytes(companionPath), companionBefore);
    QVERIFY(QFileInfo::exists(companionPath) || QFileInfo(companionPath).isSymLink() || setup.contains("fifo"));

    // Once the stray file is moved away, the books open as they were closed.
    QVERIFY(::rename(QFile::encodeName(companionPath).constData(),
                     QFile::encodeName(elsewhere.filePath("moved")).constData()) == 0);
    messages.clear();
    QVERIFY(conn()->openDatabase());
    QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 备注 = ?", {QString(40, QLatin1Char('x'))}).toInt(), 3000);
    QCOMPARE(Sql::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    conn()->closeDatabase();
}

void TestDatabaseFile::plantedTriggers_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("withoutId");
    QTest::addColumn<QStringList>("named");
    const QString wipe = QStringLiteral(" BEGIN DELETE FROM KhGHS; END");
    QTest::newRow("wipes the partners on the next add")
        << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON KhGHS" + wipe} << false << QStringList{"wipe"};
    QTest::newRow("in a file made before the application id")
        << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON KhGHS" + wipe} << true << QStringList{"wipe"};
    QTest::newRow("our name on another table")
        << QStringList{"DROP TRIGGER product_totals_yprk_insert",
                       "CREATE TRIGGER product_totals_yprk_insert AFTER INSERT ON KhGHS" + wipe}
        << false << QStringList{"product_totals_yprk_insert"};
    QTest::newRow("a name like ours")
        << QStringList{"CREATE TRIGGER product_totals_ypck_audit AFTER INSERT ON ypck" + wipe} << false
        << QStringList{"product_totals_ypck_audit"};
    QTest::newRow("on the totals themselves")
        << QStringList{"CREATE TRIGGER product_totals_product_totals_insert AFTER INSERT ON product_totals" + wipe}
        << false << QStringList{"product_totals_product_totals_insert"};
    QTest::newRow("two of them")
        << QStringList{"CREATE TRIGGER a1 AFTER INSERT ON cydx" + wipe, "CREATE TRIGGER b2 BEFORE DELETE ON yprk" + wipe}
        << false << QStringList{"a1", "b2"};
    // Our own trigger with another body is made again before anything runs.
    QTest::newRow("our trigger given another body")
        << QStringList{"DROP TRIGGER product_totals_ypck_update",
                       "CREATE TRIGGER product_totals_ypck_update AFTER UPDATE ON ypck" + wipe}
        << false << QStringList{};
}

// A trigger another tool added to our file would run inside our writes: a file
// holding one is refused, naming it, and left byte for byte as it was.
void TestDatabaseFile::plantedTriggers()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, withoutId);
    QFETCH(QStringList, named);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    makeBooks(10);
    QVERIFY(conn()->openDatabase());
    Sql::exec("INSERT INTO KhGHS(Peocode, PeoCompanyname, Peotype) VALUES('K1', '老客户', '1')");
    conn()->closeDatabase();
    leaveUnmasked(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tool");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &statement : statements)
            QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        if (withoutId)
            QVERIFY(QSqlQuery(db).exec("PRAGMA application_id = 0"));
        db.close();
    }
    QSqlDatabase::removeDatabase("tool");
    QVERIFY(DatabaseFile::maskDatabaseHeader(path));
    const QByteArray before = fileBytes(path);

    QCOMPARE(conn()->openDatabase(), named.isEmpty());
    if (named.isEmpty()) {
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        Sql::exec("INSERT INTO KhGHS(Peocode, PeoCompanyname, Peotype) VALUES('K2', '新客户', '1')");
        Sql::exec("UPDATE ypck SET 出库数量 = 出库数量");
        Sql::exec("INSERT INTO ypck(商品名称, 商品编码, 出库数量, 合计, 出库日期) VALUES('商品1', 'C1', 1, 2, '2026-01-03')");
        Sql::exec("UPDATE ypck SET 出库数量 = 2");
        QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS").toInt(), 2);
        QVERIFY(Schema::foreignTriggers(Sql::connection()).isEmpty());
        QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 6);
        conn()->closeDatabase();
        return;
    }
    QCOMPARE(messages.entries().size(), 1);
    const QString said = messages.last();
    QStringList quoted;
    for (const QString &name : named)
        quoted << QStringLiteral("“%1”").arg(name);
    // Named twice: as found, and as what to remove before a backup is ever
    // spoken of.
    const QString remove = QStringLiteral("请用数据库工具删除触发器") + quoted.join(QStringLiteral("、"));
    QVERIFY2(said.contains(QStringLiteral("触发器：") + quoted.join(QStringLiteral("、"))), qPrintable(said));
    QVERIFY2(said.contains(remove) && said.indexOf(remove) < said.indexOf(QStringLiteral("备份")), qPrintable(said));
    QVERIFY(!conn()->isOpen());
    conn()->closeDatabase();
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(entries(home.path()), QStringList({"dbOffice.db"}));

    // Following the advice keeps the file and every entry in it.
    {
        leaveUnmasked(path);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tool");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &name : named)
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name)));
        db.close();
    }
    QSqlDatabase::removeDatabase("tool");
    messages.clear();
    QVERIFY2(conn()->openDatabase(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS").toInt(), 1);
    QVERIFY(Schema::foreignTriggers(Sql::connection()).isEmpty());
    conn()->closeDatabase();
}

void TestDatabaseFile::logsBesideTheFileOrALink_data()
{
    QTest::addColumn<QString>("where");   // "file" or "link": beside which the journal lies
    QTest::addColumn<QString>("journal"); // "zeroed", "empty", "hot"
    QTest::addColumn<bool>("opens");
    QTest::newRow("closed books, a spent journal beside them") << "file" << "zeroed" << true;
    QTest::newRow("closed books, an empty journal beside them") << "file" << "empty" << true;
    QTest::newRow("books through a link, a spent journal beside the link") << "link" << "zeroed" << true;
    QTest::newRow("books through a link, a spent journal beside the target") << "target" << "zeroed" << true;
    QTest::newRow("books moved after a crash, the crashed run's journal beside the link") << "link" << "hot" << false;
}

// A journal is judged by what it holds, as SQLite judges it: one SQLite would
// ignore (empty, or its header zeroed between transactions) never forbids a
// start and is gone once the file is closed; a hot one beside a link, which
// SQLite would never look at, forbids the start with both paths named and
// both files left byte for byte.
void TestDatabaseFile::logsBesideTheFileOrALink()
{
    QFETCH(QString, where);
    QFETCH(QString, journal);
    QFETCH(bool, opens);
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    const QString live = home.file("dbOffice.db");
    makeBooks(200);
    if (journal == "hot") {
        leaveUnmasked(live);
        killedInTheMiddleOfAWrite(live);
    }
    QString books = live;
    if (where != "file") {
        books = elsewhere.filePath("books.db");
        QVERIFY(QFile::rename(live, books));
        QCOMPARE(::symlink(QFile::encodeName(books).constData(), QFile::encodeName(live).constData()), 0);
    }
    const QString journalPath = (where == "target" ? books : live) + "-journal";
    if (journal != "hot") {
        QFile f(journalPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (journal == "zeroed")
            f.write(QByteArray(28, '\0') + randomBytes(4096, 7));
    }
    QVERIFY(QFileInfo::exists(journalPath));
    const QByteArray booksBefore = fileBytes(books);
    const QByteArray journalBefore = fileBytes(journalPath);

    QCOMPARE(conn()->openDatabase(), opens);
    if (opens) {
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), 200);
        conn()->closeDatabase();
        QCOMPARE(fileBytes(books).left(16), DatabaseFile::marker());
        // A spent journal beside the file goes with the close; one beside a
        // link is no journal of the file's and is left alone.
        QCOMPARE(QFileInfo::exists(journalPath), where == "link");
        messages.clear();
        QVERIFY(conn()->openDatabase());
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        conn()->closeDatabase();
        return;
    }
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QDir::toNativeSeparators(journalPath)), qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(QDir::toNativeSeparators(books)), qPrintable(messages.last()));
    QVERIFY(!conn()->isOpen());
    conn()->closeDatabase();
    QCOMPARE(fileBytes(books), booksBefore);
    QCOMPARE(fileBytes(journalPath), journalBefore);
    QVERIFY(QFileInfo(live).isSymLink());
}

// Two data folders whose books are links to one file: a start that waits for
// the lock while the other copy closes finds our marker, and is told the file
// is in use or was just closed, never that it is damaged.
void TestDatabaseFile::fileJustClosedByAnotherCopy()
{
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    makeBooks(50);
    const QString books = elsewhere.filePath("books.db");
    QVERIFY(QFile::rename(home.file("dbOffice.db"), books));
    QCOMPARE(::symlink(QFile::encodeName(books).constData(), QFile::encodeName(home.file("dbOffice.db")).constData()), 0);

    // The other copy: holds the file open with the program's own exclusive
    // lock, then closes it and masks it the way a close does.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        DatabaseFile::restoreDatabaseHeader(books);
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(books).constData(), &db);
        sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        [[maybe_unused]] const auto said = ::write(ready[1], "r", 1);
        ::usleep(400 * 1000);
        sqlite3_close(db);
        DatabaseFile::maskDatabaseHeader(books);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(DatabaseFile::classify(books), DatabaseFile::HeaderKind::Sqlite);

    const bool opened = conn()->openDatabase();
    int status = 0;
    QCOMPARE(::waitpid(other, &status, 0), other);
    QVERIFY(!opened);
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QStringLiteral("另一个副本")), qPrintable(messages.last()));
    QVERIFY2(!messages.last().contains(QStringLiteral("损坏")), qPrintable(messages.last()));
    QCOMPARE(fileBytes(books).left(16), DatabaseFile::marker());

    // The next start opens the sound file as usual.
    messages.clear();
    QVERIFY(conn()->openDatabase());
    QVERIFY(messages.entries().isEmpty());
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), 50);
    conn()->closeDatabase();
}

void TestDatabaseFile::plantedClauses_data()
{
    QTest::addColumn<QString>("layout");      // a stored layout of ours, tests/engine/db/fixtures/layouts
    QTest::addColumn<QString>("table");       // the table whose definition is changed ("" for none)
    QTest::addColumn<QString>("from");        // text of its definition replaced ...
    QTest::addColumn<QString>("to");          // ... by this
    QTest::addColumn<QStringList>("extra");   // statements run after the tables
    QTest::addColumn<QStringList>("named");   // what the refusal names; empty: the file opens
    QTest::addColumn<QString>("fileName");    // where the file lies
    for (const char *layout : {"new", "upgraded", "without-lengths"}) {
        QTest::addRow("%s layout", layout) << layout << "" << "" << "" << QStringList() << QStringList() << "dbOffice.db";
        QTest::addRow("%s layout, taken over from dbOffice.mdb", layout)
            << layout << "" << "" << "" << QStringList() << QStringList() << "dbOffice.mdb";
    }
    QTest::newRow("extra plain index and view") << "new" << "" << "" << "" << QStringList{
        "CREATE INDEX tool_memo ON yprk(备注)", "CREATE VIEW tool_view AS SELECT 商品名称 FROM yprk"}
        << QStringList() << "dbOffice.db";
    QTest::newRow("purchases unique by code, replacing") << "new" << "yprk" << ", 备注 varchar(50))"
        << ", 备注 varchar(50), UNIQUE(商品编码) ON CONFLICT REPLACE)" << QStringList()
        << QStringList{"表“yprk”", "UNIQUE(商品编码)", "ON CONFLICT REPLACE"} << "dbOffice.db";
    QTest::newRow("old layout, sales with a check") << "without-lengths" << "ypck" << "备注 TEXT)"
        << "备注 TEXT, CHECK(出库数量 > 0))" << QStringList() << QStringList{"表“ypck”", "CHECK"} << "dbOffice.db";
    QTest::newRow("partners with a unique code") << "upgraded" << "KhGHS" << "Peocode TEXT"
        << "Peocode TEXT UNIQUE" << QStringList() << QStringList{"表“KhGHS”", "UNIQUE(Peocode)"} << "dbOffice.db";
    QTest::newRow("income with a generated column") << "new" << "zjsz" << "金额 REAL"
        << "金额 REAL, 金额2 REAL AS (金额 * 2)" << QStringList() << QStringList{"表“zjsz”", "生成列“金额2”"} << "dbOffice.db";
    QTest::newRow("repayments with a foreign key") << "new" << "hkjl" << "PeoHYcode varchar(20)"
        << "PeoHYcode varchar(20) REFERENCES KhGHS(Peocode)" << QStringList() << QStringList{"表“hkjl”", "外键"} << "dbOffice.db";
    QTest::newRow("users replacing on their key") << "new" << "userinfo" << "PRIMARY KEY"
        << "PRIMARY KEY ON CONFLICT REPLACE" << QStringList() << QStringList{"表“userinfo”", "ON CONFLICT REPLACE"} << "dbOffice.db";
    QTest::newRow("a key the program never made") << "new" << "cjyhpwd" << "pwd varchar(20)"
        << "pwd varchar(20) PRIMARY KEY" << QStringList() << QStringList{"表“cjyhpwd”", "PRIMARY KEY(pwd)"} << "dbOffice.db";
    // A layout of ours with one statement of another tool run over it.
    const auto afterTool = [](const char *name, const char *layout, const char *statement, const QStringList &named) {
        QTest::newRow(name) << QString::fromUtf8(layout) << QString() << QString() << QString()
                            << QStringList{QString::fromUtf8(statement)} << named << QStringLiteral("dbOffice.db");
    };
    afterTool("a unique index on the sales", "new", "CREATE UNIQUE INDEX tool_code ON ypck(商品编码)",
              {"表“ypck”的 UNIQUE(商品编码)（索引“tool_code”）", "删除索引“tool_code”"});
    // What a database tool's "add index" on the key makes: the key is unique
    // already, so such an index never refuses or replaces a row.
    afterTool("new layout, unique index on the purchases' key", "new", "CREATE UNIQUE INDEX tool_id ON yprk(ID)", {});
    afterTool("upgraded layout, unique index on the purchases' key", "upgraded",
              "CREATE UNIQUE INDEX tool_id ON yprk(ID)", {});
    afterTool("layout without lengths, unique index on the purchases' key", "without-lengths",
              "CREATE UNIQUE INDEX tool_id ON yprk(ID)", {});
    afterTool("unique index on the partners' key", "new", "CREATE UNIQUE INDEX tool_peoid ON KhGHS(PeoId)", {});
    afterTool("unique index on a code and the key", "upgraded",
              "CREATE UNIQUE INDEX tool_code_id ON yprk(商品编码, ID)", {});
    afterTool("partial unique index on the key, collated and descending", "new",
              "CREATE UNIQUE INDEX tool_part ON ypck(备注, \"id\" COLLATE NOCASE DESC) WHERE 备注 <> ''", {});
    QTest::newRow("UNIQUE constraint holding the key")
        << "new"
        << "yprk"
        << ", 备注 varchar(50))"
        << ", 备注 varchar(50), UNIQUE(商品编码, ID))" << QStringList() << QStringList() << "dbOffice.db";
    // Only the plain key column counts: an expression of it may repeat.
    afterTool("unique index on an expression of the key", "new",
              "CREATE UNIQUE INDEX tool_half ON yprk(商品编码, ID / 2)",
              {"表“yprk”的 UNIQUE(商品编码, 表达式)（索引“tool_half”）", "删除索引“tool_half”"});
    QTest::newRow("a constraint and an index, each named")
        << "new"
        << "ypck"
        << "备注 varchar(50))"
        << "备注 varchar(50), CHECK(出库数量 > 0))" << QStringList{"CREATE UNIQUE INDEX tool_code ON yprk(商品编码)"}
        << QStringList{"表“ypck”的 CHECK", "表“yprk”的 UNIQUE(商品编码)（索引“tool_code”）",
                       "删除索引“tool_code”，从表“ypck”的定义里去掉上面列出的约束"}
        << "dbOffice.db";
    QTest::newRow("a quoted column named check is only a name") << "new" << "dxzc" << "签名 varchar(200)"
        << "签名 varchar(200), \"check\" TEXT" << QStringList() << QStringList() << "dbOffice.db";
}

// A definition another tool rebuilt with a clause that changes what a write
// does is refused, naming the table and the clause, the file left byte for
// byte; every layout this program wrote at any version opens.
void TestDatabaseFile::plantedClauses()
{
    QFETCH(QString, layout);
    QFETCH(QString, table);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, named);
    QFETCH(QString, fileName);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file(fileName);
    QFile fixture(fixturePath(QStringLiteral("layouts/%1.sql").arg(layout)));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QStringList statements;
    for (const QString &line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("CREATE TABLE"))) {
            QString statement = line;
            if (!table.isEmpty() && line.startsWith(QStringLiteral("CREATE TABLE %1(").arg(table))) {
                QVERIFY2(statement.contains(from), qPrintable(statement));
                statement.replace(statement.indexOf(from), from.size(), to);
            }
            statements << statement;
        }
    }
    statements << extra << QStringLiteral("INSERT INTO yprk(商品名称, 商品编码, 入库数量, 合计, 入库日期) VALUES('笔', 'P1', 1, 2, '2026-01-02')");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tool");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &statement : std::as_const(statements))
            QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase("tool");
    const QString live = home.file("dbOffice.db");
    const QByteArray before = fileBytes(path);

    QCOMPARE(conn()->openDatabase(), named.isEmpty());
    if (named.isEmpty()) {
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        // A second purchase of the same code is a row of its own.
        Sql::exec("INSERT INTO yprk(商品名称, 商品编码, 入库数量, 合计, 入库日期) VALUES('笔', 'P1', 3, 6, '2026-01-03')");
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 商品编码 = 'P1'").toInt(), 2);
        conn()->closeDatabase();
        QVERIFY(conn()->openDatabase());
        conn()->closeDatabase();
        return;
    }
    QCOMPARE(messages.entries().size(), 1);
    const QString said = messages.last();
    for (const QString &part : named)
        QVERIFY2(said.contains(part), qPrintable(said));
    // What to remove comes first; a backup, which loses the entries made
    // since, only as the last way out.
    QVERIFY2(said.indexOf(QStringLiteral("请用数据库工具")) >= 0
                 && said.indexOf(QStringLiteral("请用数据库工具")) < said.indexOf(QStringLiteral("备份")),
             qPrintable(said));
    QVERIFY(!conn()->isOpen());
    conn()->closeDatabase();
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(entries(home.path()), QStringList({fileName}));
    Q_UNUSED(live);
    if (said.contains(QStringLiteral("定义里")))
        return;
    // Following the advice keeps the file and every entry in it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tool");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        const QRegularExpression index(QStringLiteral("删除索引“([^”]+)”"));
        QVERIFY(index.match(said).hasMatch());
        for (const QRegularExpressionMatch &m : index.globalMatch(said))
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP INDEX \"%1\"").arg(m.captured(1))));
        db.close();
    }
    QSqlDatabase::removeDatabase("tool");
    messages.clear();
    QVERIFY2(conn()->openDatabase(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 商品编码 = 'P1'").toInt(), 1);
    conn()->closeDatabase();
}

void TestDatabaseFile::journalOfAnotherFile_data()
{
    QTest::addColumn<QString>("file"); // what lies beside the killed run's journal
    QTest::addColumn<bool>("pageOne"); // the killed write changed page 1 too
    QTest::addColumn<QString>("says"); // empty: the journal is the file's and is rolled back
    QTest::newRow("the run's own file") << "own" << false << "";
    QTest::newRow("the run's own file, page 1 in the journal") << "own" << true << "";
    QTest::newRow("an older backup, fewer pages") << "older, fewer pages" << false << "而数据库文件只有";
    QTest::newRow("a backup of another page size") << "other page size" << false << "页大小";
    QTest::newRow("a backup three commits older") << "older change counter" << true << "修改计数";
    QTest::newRow("another shop's books, no sure sign") << "another shop" << false << "完整性检查没有通过";
}

// A run killed mid-write leaves its journal; a file put back beside it that
// is not the run's own (a backup, another shop's books) must never have the
// journal rolled into it. A sure sign refuses the journal by name; without
// one the journal is rolled into a copy first, and a copy that fails the
// check refuses it too. Either way both files stay byte for byte, and once
// the journal is moved away the file opens as it was. The run's own file is
// recovered as SQLite recovers it, and scratch copies a crash left are gone.
void TestDatabaseFile::journalOfAnotherFile()
{
    QFETCH(QString, file);
    QFETCH(bool, pageOne);
    QFETCH(QString, says);
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    const QString journal = path + "-journal";
    QByteArray other; // the file put back in the killed run's place
    int otherRows = 3000;
    if (file == "another shop") {
        TestHome shop;
        otherRows = 4000;
        makeBooks(otherRows, 12);
        leaveUnmasked(shop.file("dbOffice.db"));
        other = fileBytes(shop.file("dbOffice.db"));
    }
    makeBooks(file == "older, fewer pages" ? 200 : 3000);
    leaveUnmasked(path);
    if (file == "older, fewer pages") {
        other = fileBytes(path);
        otherRows = 200;
        makeBooks(2800);
        leaveUnmasked(path);
    } else if (file == "older change counter") {
        other = fileBytes(path);
        inAChildThatDies(path,
                         "UPDATE yprk SET 备注 = 'a' WHERE rowid = 1; UPDATE yprk SET 备注 = 'b' WHERE rowid = 2; "
                         "UPDATE yprk SET 备注 = 'c' WHERE rowid = 3;");
    } else if (file == "other page size") {
        const QString copy = elsewhere.filePath("copy.db");
        QVERIFY(QFile::copy(path, copy));
        inAChildThatDies(copy, "PRAGMA page_size = 1024; VACUUM;");
        other = fileBytes(copy);
        QCOMPARE(other.mid(16, 2), QByteArray("\x04\x00", 2));
    }
    killedInTheMiddleOfAWrite(path, pageOne);
    if (!other.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(other), other.size());
    }
    // What a crash during an earlier start's trial left, and a file of the user's.
    for (const char *name :
         {"dbOffice.db.recovery-trial", "dbOffice.db.recovery-trial-journal", "dbOffice.db.recovery-trial.mine"}) {
        QFile f(home.file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("scratch");
    }
    const QByteArray fileBefore = fileBytes(path);
    const QByteArray journalBefore = fileBytes(journal);

    QCOMPARE(conn()->openDatabase(), says.isEmpty());
    if (says.isEmpty()) {
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
        QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk WHERE 备注 = ?", {QString(40, QLatin1Char('x'))}).toInt(),
                 3000);
        QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE name = 'scratch'").toInt(), 0);
        conn()->closeDatabase();
        QCOMPARE(entries(home.path()), QStringList({"dbOffice.db", "dbOffice.db.recovery-trial.mine"}));
        return;
    }
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(says), qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(QStringLiteral("“dbOffice.db-journal”")), qPrintable(messages.last()));
    QVERIFY2(!messages.last().contains(QStringLiteral("已损坏（")), qPrintable(messages.last()));
    QVERIFY(!conn()->isOpen());
    conn()->closeDatabase();
    QCOMPARE(fileBytes(path), fileBefore);
    QCOMPARE(fileBytes(journal), journalBefore);
    QCOMPARE(entries(home.path()),
             QStringList({"dbOffice.db", "dbOffice.db-journal", "dbOffice.db.recovery-trial.mine"}));

    // Once the journal is moved away, the file opens as it was put back.
    QVERIFY(QFile::rename(journal, elsewhere.filePath("moved-journal")));
    messages.clear();
    QVERIFY(conn()->openDatabase());
    QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), otherRows);
    QCOMPARE(Sql::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    conn()->closeDatabase();
}

void TestDatabaseFile::walLeftByAnotherTool_data()
{
    QTest::addColumn<bool>("stillOpen"); // the other tool still has the file open at the start
    QTest::newRow("the tool was killed") << false;
    QTest::newRow("the tool still has the file open") << true;
}

// Another SQLite tool put the unmasked books in WAL mode and died with a
// committed row still in its WAL: the WAL is the file's own, and the row is
// kept through the start, the masked close and the next start, with nothing
// left beside the file. While the tool still has the file open, the start is
// refused as the file being in use, and nothing is changed.
void TestDatabaseFile::walLeftByAnotherTool()
{
    QFETCH(bool, stillOpen);
    TestHome home;
    RecordingMessages messages;
    const QString path = home.file("dbOffice.db");
    const QString wal = path + "-wal";
    makeBooks(200);
    leaveUnmasked(path);

    int ready[2];
    int release[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(release), 0);
    const pid_t tool = ::fork();
    if (tool == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; INSERT INTO cydx(短信内容) VALUES('另一个工具写的');", nullptr,
                     nullptr, nullptr);
        [[maybe_unused]] const auto said = ::write(ready[1], "r", 1);
        char go = 0;
        if (stillOpen) [[maybe_unused]]
            const auto heard = ::read(release[0], &go, 1);
        ::_exit(0); // no close: the row stays in the WAL
    }
    QVERIFY(tool > 0);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    QVERIFY(QFileInfo(wal).size() > 0);
    QCOMPARE(fileBytes(path).mid(18, 2), QByteArray("\x02\x02", 2));

    if (stillOpen) {
        const QByteArray fileBefore = fileBytes(path);
        const QByteArray walBefore = fileBytes(wal);
        QVERIFY(!conn()->openDatabase());
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(QStringLiteral("正被另一个程序使用")), qPrintable(messages.last()));
        QVERIFY2(messages.last().contains(QStringLiteral("“dbOffice.db-wal”")), qPrintable(messages.last()));
        QVERIFY2(!messages.last().contains(QStringLiteral("移到别处")), qPrintable(messages.last()));
        QCOMPARE(fileBytes(path), fileBefore);
        QCOMPARE(fileBytes(wal), walBefore);
        messages.clear();
        QCOMPARE(::write(release[1], "g", 1), ssize_t(1));
    }
    int status = 0;
    QCOMPARE(::waitpid(tool, &status, 0), tool);
    for (const int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    QVERIFY(QFileInfo(wal).size() > 0);

    QVERIFY(conn()->openDatabase());
    QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '另一个工具写的'").toInt(), 1);
    QCOMPARE(Sql::scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    Sql::exec("INSERT INTO cydx(短信内容) VALUES('本程序写的')");
    conn()->closeDatabase();
    QCOMPARE(fileBytes(path).left(16), DatabaseFile::marker());
    QCOMPARE(fileBytes(path).mid(18, 2), QByteArray("\x01\x01", 2));
    QCOMPARE(entries(home.path()), QStringList({"dbOffice.db"}));

    QVERIFY(conn()->openDatabase());
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 IN ('另一个工具写的', '本程序写的')").toInt(), 2);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM yprk").toInt(), 200);
    conn()->closeDatabase();
    QVERIFY(messages.entries().isEmpty());
}

// Books another tool left in WAL mode, moved after it died and replaced by a
// link, with the WAL left beside the link: the start is refused, the advice
// puts the WAL where SQLite looks for it (never away), and once it is there
// the committed row is kept.
void TestDatabaseFile::walLeftBesideALink()
{
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    const QString live = home.file("dbOffice.db");
    makeBooks(50);
    leaveUnmasked(live);
    inAChildThatDies(live, "PRAGMA journal_mode = WAL; INSERT INTO cydx(短信内容) VALUES('另一个工具写的');");
    QVERIFY(QFileInfo(live + "-wal").size() > 0);
    const QString books = elsewhere.filePath("books.db");
    QVERIFY(QFile::rename(live, books));
    QCOMPARE(::symlink(QFile::encodeName(books).constData(), QFile::encodeName(live).constData()), 0);
    const QByteArray booksBefore = fileBytes(books);
    const QByteArray walBefore = fileBytes(live + "-wal");

    QVERIFY(!conn()->openDatabase());
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QDir::toNativeSeparators(live + "-wal")), qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(QStringLiteral("不要删除")), qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(QStringLiteral("“books.db-wal”")), qPrintable(messages.last()));
    QVERIFY2(!messages.last().contains(QStringLiteral("移到别处")), qPrintable(messages.last()));
    QCOMPARE(fileBytes(books), booksBefore);
    QCOMPARE(fileBytes(live + "-wal"), walBefore);

    // As the message says.
    QVERIFY(QFile::rename(live + "-wal", books + "-wal"));
    messages.clear();
    QVERIFY(conn()->openDatabase());
    QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join('\n')));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '另一个工具写的'").toInt(), 1);
    conn()->closeDatabase();
    QCOMPARE(entries(elsewhere.path()), QStringList({"books.db"}));
    QVERIFY(conn()->openDatabase());
    QCOMPARE(Sql::scalar("SELECT count(*) FROM cydx WHERE 短信内容 = '另一个工具写的'").toInt(), 1);
    conn()->closeDatabase();
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_database_file.moc"
