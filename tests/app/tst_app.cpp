/*
 * Tests the program's start-up path: sign-in checks against the userinfo table and an optional
 * system settings file, the sign-in window's keyboard flow and what it leaves in the database
 * file, the single-copy guard (its lock file, its socket and the socket's folder), the steps that
 * prepare the data folder, and the Chinese texts of standard dialogs. Most tests build a fresh
 * folder with TestHome or TestDatabase and point KAVANTO_SYSTEM_SETTINGS at a settings file.
 * FirstCopy runs a guard on its own thread to stand for a running copy. AsOtherUser and
 * FaultyFileCalls live only inside a block around the call under test, so they end before the
 * results are checked. QtTest runs the slots in declaration order, and the translation test comes
 * last because its translator stays installed.
 */
#include "DatabaseFile.h"
#include "FaultyFileCalls.h"
#include "FileBytes.h"
#include "InstanceGuard.h"
#include "OtherUser.h"
#include "QtTranslation.h"
#include "RecordingMessages.h"
#include "ReportNames.h"
#include "SignIn.h"
#include "Sql.h"
#include "StartUp.h"
#include "DatabaseConnection.h"
#include "TestDatabase.h"
#include "TestHome.h"
#include "SignInWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three values go through placeholders, apart from the statement text, so ids and passwords
// with quotes, such as o'neil and it's, are stored as written.
void addUser(const QString &id, const QString &pass, const QString &name)
{
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES(?, ?, ?)", {id, pass, name});
}

// A first copy of the program, with its own event loop, answering on the socket.
class FirstCopy : public QThread
{
public:
    // mainOpen is the answer the listening guard gives when a second copy asks whether a main
    // window is open.
    FirstCopy(const QString &folder, bool mainOpen) : m_folder(folder), m_mainOpen(mainOpen) {}
    // Released once the guard has tried the lock and started listening. The test acquires it
    // before probing, so the probe never comes before the listener.
    QSemaphore ready;
    // Written on the thread before ready is released and read by the test only after acquiring
    // ready, so the semaphore orders the write before the read.
    bool acquired = false;

protected:
    void run() override
    {
        // The guard lives on the thread's stack, so the lock stays held until exec returns after
        // quit().
        InstanceGuard guard(m_folder);
        acquired = guard.acquire();
        const bool open = m_mainOpen;
        guard.listen([open] { return open; });
        ready.release();
        // The event loop lets the socket answer a second copy while the test thread probes it.
        exec();
    }

private:
    QString m_folder;
    bool m_mainOpen;
};

// Returns the first 16 bytes of the file, or an empty array if it cannot be opened. The tests
// compare this with DatabaseFile::marker() after the sign-in window is gone.
QByteArray head(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

}

// Slot order matters: QtTest runs them as declared, and standardDialogsSpeakChinese must stay
// last.
class TestApp : public QObject
{
    Q_OBJECT
private slots:
    void signInCases_data();
    void signInCases();
    void superUserPasswordFromSystemStore();
    void signInWindowFlow();
    void escapeClosesAndMasks();
    void enterSignsIn_data();
    void enterSignsIn();
    void guardStates_data();
    void guardStates();
    void lockFiles_data();
    void lockFiles();
    void lockThatIsNotOurs_data();
    void lockThatIsNotOurs();
    void socketInPrivateFolder_data();
    void socketInPrivateFolder();
    void startStepsOnTheDataFolder_data();
    void startStepsOnTheDataFolder();
    void standardDialogsSpeakChinese();
};

// The rows cover blanks around both fields, the id's case, the exact password, quotes in the id,
// in the typed password and in the stored password, a password accepted for any id, known or not,
// and a user whose password is NULL.
void TestApp::signInCases_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("super user, empty password") << "超级用户" << "" << true;
    QTest::newRow("super user, wrong password") << "超级用户" << "x" << false;
    QTest::newRow("user and password") << "amy" << "pw1" << true;
    QTest::newRow("blanks around both") << "  amy " << " pw1  " << true;
    QTest::newRow("user id without regard to case") << "AMY" << "pw1" << true;
    QTest::newRow("password is exact") << "amy" << "PW1" << false;
    QTest::newRow("wrong password") << "amy" << "pw2" << false;
    QTest::newRow("another user's password") << "bob" << "pw1" << false;
    QTest::newRow("quote in id") << "amy' or '1'='1" << "pw1" << false;
    QTest::newRow("quote in password") << "amy" << "' or '1'='1" << false;
    QTest::newRow("quote in stored password") << "o'neil" << "it's" << true;
    QTest::newRow("master password, unknown id") << "nobody" << "3869" << true;
    QTest::newRow("master password, known id") << "bob" << "3869" << true;
    QTest::newRow("empty id, empty password") << "" << "" << false;
    QTest::newRow("null password never matches empty") << "nopass" << "" << false;
}

// Each row gets a new database holding three users plus one with no password. The settings path
// names a file that does not exist, and under it the first row expects the super user to pass with
// an empty password.
void TestApp::signInCases()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TestDatabase db;
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(db.home().file("no-such.ini")));
    addUser("amy", "pw1", "艾米");
    addUser("bob", "pw2", "鲍勃");
    addUser("o'neil", "it's", "奥尼尔");
    // userPass is left out, so the row holds NULL. The last data row expects an empty typed
    // password not to match it.
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('nopass', '无')");
    QCOMPARE(SignIn::check(user, password), accepted);
}

// With the settings file holding [Security] SuperUserpass, an empty password no longer passes for
// the super user. The stored one passes with blanks around it, and it does not work for other ids.
void TestApp::superUserPasswordFromSystemStore()
{
    TestDatabase db;
    const QString ini = db.home().file("system.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Security]\nSuperUserpass=s3cret\n");
    f.close();
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(ini));
    QVERIFY(!SignIn::check("超级用户", ""));
    QVERIFY(SignIn::check("超级用户", " s3cret "));
    QVERIFY(!SignIn::check("amy", "s3cret"));
    // The file's bytes are read again after the checks to show that checking the password never
    // writes to the settings file.
    const QByteArray before = [&] { QFile r(ini); r.open(QIODevice::ReadOnly); return r.readAll(); }();
    QCOMPARE(before, QByteArray("[Security]\nSuperUserpass=s3cret\n"));
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

// The users are added through a direct open and close before the window exists, because the window
// opens the database itself when it is built.
void TestApp::signInWindowFlow()
{
    TestHome home;
    RecordingMessages messages;
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(home.file("no-such.ini")));
    // Users exist before the window opens the file.
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    addUser("amy", "pw1", "艾米");
    addUser("bob", "pw2", "鲍勃");
    DatabaseConnection::instance()->closeDatabase();

    QStringList created;
    // The factory records each name it is called with, so the test can tell whether, and for whom,
    // a main window was built.
    auto *login = new SignInWindow([&created](const QString &userText) {
        created << userText;
        auto *w = new QLabel(userText);
        return w;
    });
    QVERIFY(login->databaseReady());
    QCOMPARE(login->windowTitle(), QStringLiteral("Omnikavanto(进出货库存管理)"));
    // The super user comes first, then the ids in the table's order, and the super user is
    // selected at the start.
    QCOMPARE(login->userItems(), QStringList({"超级用户", "amy", "bob"}));
    QCOMPARE(login->userText(), QStringLiteral("超级用户"));
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));

    // A wrong password: the plain dialog, nothing created, fields kept.
    login->setUserText("amy");
    login->setPasswordText("pw2");
    // A wrong password gives exactly one entry of kind "dialog", builds no main window, keeps the
    // window open and leaves the typed id in place.
    login->addRecord();
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
    QCOMPARE(messages.last(), QStringLiteral("用户名或密码不正确!请核实后再输入"));
    QVERIFY(created.isEmpty());
    QVERIFY(login->isVisible());
    QCOMPARE(login->userText(), QStringLiteral("amy"));

    // Then right as another user, with Enter in the password field.
    login->setUserText("bob");
    login->setPasswordText("pw2");
    QWidget *password = login->findChild<QWidget *>("passwordEdit");
    QVERIFY(password);
    // Return in the password field signs in: the factory is called once with "bob", the sign-in
    // window hides and the main window is shown.
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(created, QStringList({"bob"}));
    QVERIFY(!login->isVisible());
    QVERIFY(login->mainWindow()->isVisible());

    QWidget *main = login->mainWindow();
    login->close();
    // After close, the database file starts with DatabaseFile::marker().
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    // The test deletes both windows itself, the main window first.
    delete main;
    delete login;
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

// Escape on the user box closes the window without building a main window, and the database file
// still starts with the marker afterwards.
void TestApp::escapeClosesAndMasks()
{
    TestHome home;
    RecordingMessages messages;
    auto *login = new SignInWindow([](const QString &) { return new QLabel; });
    QVERIFY(login->databaseReady());
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QTest::keyClick(login->findChild<QWidget *>("userBox"), Qt::Key_Escape);
    QVERIFY(!login->isVisible());
    QVERIFY(!login->mainWindow());
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    delete login;
}

// Return in the password field, keypad Enter in the user box, and Return, keypad Enter or Space on
// the 确定 button all sign in. Return on the cancel button does not.
void TestApp::enterSignsIn_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("password, Return") << "passwordEdit" << int(Qt::Key_Return) << true;
    QTest::newRow("user box, keypad Enter") << "userBox" << int(Qt::Key_Enter) << true;
    QTest::newRow("确定 button, Return") << "okButton" << int(Qt::Key_Return) << true;
    QTest::newRow("确定 button, keypad Enter") << "okButton" << int(Qt::Key_Enter) << true;
    QTest::newRow("确定 button, Space") << "okButton" << int(Qt::Key_Space) << true;
    QTest::newRow("cancel button, Return") << "cancelButton" << int(Qt::Key_Return) << false;
}

void TestApp::enterSignsIn()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, signedIn);
    TestHome home;
    RecordingMessages messages;
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(home.file("no-such.ini")));
    QStringList created;
    auto *login = new SignInWindow([&created](const QString &userText) {
        created << userText;
        return new QLabel(userText);
    });
    login->show();
    login->activateWindow();
    // The test waits until the window is active, so the key goes to the focused widget and not to
    // a window that is still inactive.
    QVERIFY(QTest::qWaitForWindowActive(login));
    QWidget *target = login->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    // Key_Enter is sent with KeypadModifier, as a keypad produces it. Return and Space carry no
    // modifier.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Nobody types anything: the super user is selected by default and, with no settings file, the
    // empty password is accepted.
    QCOMPARE(created, signedIn ? QStringList{"超级用户"} : QStringList{});
    QCOMPARE(login->isVisible(), !signedIn);
    delete login->mainWindow();
    delete login;
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

void TestApp::guardStates_data()
{
    QTest::addColumn<bool>("mainOpen");
    QTest::newRow("sign-in window only") << false;
    QTest::newRow("main window open") << true;
}

// While the first copy holds the lock, a second guard in the same folder is refused and learns
// from the socket whether a main window is open. A guard in another folder gets no answer within
// the 200 it is given and takes its own lock.
void TestApp::guardStates()
{
    QFETCH(bool, mainOpen);
    TestHome home;
    FirstCopy first(home.path(), mainOpen);
    first.start();
    // Blocks until the first copy has tried the lock and is listening.
    first.ready.acquire();
    QVERIFY(first.acquired);

    InstanceGuard second(home.path());
    QCOMPARE(second.mainWindowRunning(), mainOpen);
    QVERIFY(!second.acquire());

    // Another data folder is another program as far as the guard goes.
    TestHome other;
    InstanceGuard elsewhere(other.path());
    QVERIFY(!elsewhere.mainWindowRunning(200));
    QVERIFY(elsewhere.acquire());

    first.quit();
    first.wait();
    // With the first copy gone the lock is free again.
    InstanceGuard third(home.path());
    QVERIFY(third.acquire());
}

// situation selects the setup, content is what the lock file holds beforehand, acquired is the
// expected result and says is text the failure message must contain. The dead-process row names a
// process id on this host, which the row takes as not running.
void TestApp::lockFiles_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("acquired");
    QTest::addColumn<QString>("says");
    QTest::newRow("empty lock file (a power cut)") << "file" << QByteArray() << true << "";
    QTest::newRow("garbled lock file") << "file" << QByteArray("\x00\xff\x13garbage\n\n\xfe", 13) << true << "";
    QTest::newRow("lock of a process that died")
        << "file" << QByteArray("2147480000\nkavanto\n" + QSysInfo::machineHostName().toUtf8() + "\n") << true << "";
    QTest::newRow("another copy running") << "held" << QByteArray() << false << "程序已经运行!";
    QTest::newRow("folder that cannot be written") << "read-only folder" << QByteArray() << false << "不能写入";
    QTest::newRow("full disk") << "disk full" << QByteArray("old content") << false << "磁盘已满";
    QTest::newRow("lock file that cannot be written, folder that can") << "read-only lock" << QByteArray("1\n") << false
                                                                      << "启动锁文件";
    QTest::newRow("lock file refused by the system, folder writable") << "refused lock" << QByteArray("1\n") << false
                                                                     << "启动锁文件";
}

// The start guard never locks the shop out: whatever a crash left in the file
// is taken over, only a live copy refuses the start, and any other failure
// names its cause.
void TestApp::lockFiles()
{
    QFETCH(QString, situation);
    QFETCH(QByteArray, content);
    QFETCH(bool, acquired);
    QFETCH(QString, says);
    TestHome home;
    const QString lockPath = home.file("Kavanto.lock");
    // Every situation except the read-only folder writes the lock file first. The read-only folder
    // has no lock file, so acquire would have to create one in a folder it cannot write.
    if (situation != QLatin1String("read-only folder")) {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }
    std::unique_ptr<FirstCopy> first;
    if (situation == QLatin1String("held")) {
        first = std::make_unique<FirstCopy>(home.path(), false);
        first->start();
        first->ready.acquire();
        QVERIFY(first->acquired);
    }
    if (situation == QLatin1String("read-only folder")) {
        // The folder becomes 0555, and the acquire below runs as another user, so the missing
        // write permission takes effect.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0555), 0);
    }
    if (situation == QLatin1String("read-only lock")) {
        // The lock file is made read-only inside a 0777 folder, so only the file's own mode stands
        // in the way.
        if (!AsOtherUser::runningAsRoot())
            QSKIP("a file another user cannot write can only be made as root");
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), 0444), 0);
    }

    InstanceGuard guard(home.path());
    bool got = false;
    {
        const bool asOther = situation == QLatin1String("read-only folder") || situation == QLatin1String("read-only lock");
        std::unique_ptr<AsOtherUser> other(asOther ? new AsOtherUser : nullptr);
        // The disk-full row makes writes fail and the refused-lock row makes opens fail. The block
        // ends both faults and the other user before the checks.
        std::unique_ptr<FaultyFileCalls> fault(situation == QLatin1String("disk full") ? new FaultyFileCalls("disk full")
                                               : situation == QLatin1String("refused lock") ? new FaultyFileCalls("open")
                                                                                             : nullptr);
        got = guard.acquire();
    }
    ::chmod(QFile::encodeName(home.path()).constData(), 0700);
    ::chmod(QFile::encodeName(lockPath).constData(), 0600);
    // The block above has ended, so the other user and any faults are gone. Permissions were set
    // back to 0700 and 0600 first, so later guards and the folder's removal can write.
    QCOMPARE(got, acquired);
    if (acquired) {
        QVERIFY(guard.failureMessage().isEmpty());
        // The file now names the live holder, and a later start is refused.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // On success the file holds only this process id and a newline. The host line from the
        // dead-process row is not kept.
        QCOMPARE(lock.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "\n");
        InstanceGuard second(home.path());
        QVERIFY(!second.acquire());
        QCOMPARE(second.failureMessage(), QStringLiteral("程序已经运行!"));
    } else {
        QVERIFY2(guard.failureMessage().contains(says), qPrintable(guard.failureMessage()));
        if (situation != QLatin1String("held")) {
            // A cause that is not another copy is never said to be one, and a
            // lock file alone is never said to be the whole folder.
            QVERIFY(!guard.failureMessage().contains(QStringLiteral("已经运行")));
            // For situations about the lock file alone, the message must not speak of the data
            // folder (数据文件夹).
            if (situation.endsWith(QLatin1String("lock")))
                QVERIFY2(!guard.failureMessage().contains(QStringLiteral("数据文件夹")), qPrintable(guard.failureMessage()));
            // Once the cause is gone, the start goes through.
            InstanceGuard later(home.path());
            // With permissions back and no fault active, a fresh guard takes the lock, which shows
            // the refusal left nothing behind.
            QVERIFY(later.acquire());
        }
    }
    // Only the held row started a first copy, and its thread is stopped before the folder goes
    // away.
    if (first) {
        first->quit();
        first->wait();
    }
}

// Each row puts something other than a plain file of the guard's own at Kavanto.lock, and gives
// the word the refusal must contain.
void TestApp::lockThatIsNotOurs_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("says");
    QTest::newRow("link to the database") << "symlink" << "链接";
    QTest::newRow("link to a missing file") << "dangling symlink" << "链接";
    QTest::newRow("second name of the database") << "hard link" << "同一个文件";
    QTest::newRow("named pipe") << "fifo" << "不是普通文件";
    QTest::newRow("folder") << "folder" << "不是普通文件";
    QTest::newRow("read-only lock file") << "read-only" << "只读";
}

// The lock is written, so only a file of its own is taken: a link, a second
// name of another file, a pipe or a folder is refused by name and nothing
// changes, neither it nor what it leads to. A read-only lock file is said as
// such, not blamed on the folder.
void TestApp::lockThatIsNotOurs()
{
    QFETCH(QString, lock);
    QFETCH(QString, says);
    if (lock == QLatin1String("read-only") && !AsOtherUser::runningAsRoot())
        QSKIP("a file the user cannot write is set up as root");
    TestHome home;
    const QByteArray lockPath = QFile::encodeName(home.file("Kavanto.lock"));
    const QString database = home.file("dbOffice.db");
    // 128 KiB of known bytes stand in the database file, so the test can show that a link to it
    // was not written through.
    const QByteArray books(131072, 'b');
    {
        QFile f(database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(books), books.size());
    }
    const QByteArray db = QFile::encodeName(database);
    if (lock == QLatin1String("symlink"))
        QCOMPARE(::symlink(db.constData(), lockPath.constData()), 0);
    else if (lock == QLatin1String("dangling symlink"))
        QCOMPARE(::symlink(QFile::encodeName(home.file("elsewhere")).constData(), lockPath.constData()), 0);
    else if (lock == QLatin1String("hard link"))
        QCOMPARE(::link(db.constData(), lockPath.constData()), 0);
    else if (lock == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(lockPath.constData(), 0600), 0);
    else if (lock == QLatin1String("folder"))
        QCOMPARE(::mkdir(lockPath.constData(), 0700), 0);
    else if (lock == QLatin1String("read-only")) {
        QFile f(home.file("Kavanto.lock"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("123\n");
        f.close();
        QCOMPARE(::chmod(lockPath.constData(), 0444), 0);
        // The folder is made 0777, and the acquire runs as another user, so only the file's
        // read-only mode blocks the write.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    }
    // lstat does not follow links, so the entry itself is recorded. Its mode, inode and size must
    // be the same after the refusal.
    struct stat before;
    QCOMPARE(::lstat(lockPath.constData(), &before), 0);
    // The folder's listing, system entries included, must not change, so the guard leaves no new
    // file beside the lock.
    const QStringList entries = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    InstanceGuard guard(home.path());
    bool got = false;
    {
        std::unique_ptr<AsOtherUser> other(lock == QLatin1String("read-only") ? new AsOtherUser : nullptr);
        got = guard.acquire();
    }
    QVERIFY(!got);
    QVERIFY2(guard.failureMessage().contains(says), qPrintable(guard.failureMessage()));
    // The message must name Kavanto.lock and must not claim that another copy is running.
    QVERIFY(guard.failureMessage().contains(QStringLiteral("Kavanto.lock")));
    QVERIFY(!guard.failureMessage().contains(QStringLiteral("已经运行")));
    // Only the read-only case may mention the folder. The other kinds are faults of the entry
    // alone.
    if (lock != QLatin1String("read-only"))
        QVERIFY(!guard.failureMessage().contains(QStringLiteral("文件夹")));
    QFile f(database);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), books);
    struct stat after;
    QCOMPARE(::lstat(lockPath.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entries);
    ::chmod(QFile::encodeName(home.path()).constData(), 0700);
}

// expected gives where the socket must lie: in the runtime folder, in a kavanto-<euid> folder
// under TMPDIR, or nowhere, with an empty server name.
void TestApp::socketInPrivateFolder_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the user's runtime folder") << "private" << "runtime";
    QTest::newRow("a runtime folder open to all is passed over") << "open" << "own";
    QTest::newRow("no runtime folder") << "unset" << "own";
    QTest::newRow("our name in the temporary folder taken by another user") << "unset, taken" << "none";
}

// The socket's name cannot be taken first by another user: it lies in a folder
// only we can write in, or there is no socket at all (the lock still guards).
void TestApp::socketInPrivateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, expected);
    if (runtime.endsWith(QLatin1String("taken")) && !AsOtherUser::runningAsRoot())
        QSKIP("a folder of another user can only be made as root");
    TestHome home;
    QTemporaryDir runtimeDir;
    QTemporaryDir tempDir;
    // Both variables are saved here and restored at the end, so later tests see the environment as
    // it was.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tempDir.path()));
    if (runtime == QLatin1String("unset") || runtime.startsWith(QLatin1String("unset,")))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // The open row makes the runtime folder writable by everyone, which the guard must pass over
    // in favour of its own folder.
    QCOMPARE(::chmod(QFile::encodeName(runtimeDir.path()).constData(), runtime == QLatin1String("open") ? 0777 : 0700), 0);
    const QString own = tempDir.path() + QStringLiteral("/kavanto-") + QString::number(::geteuid());
    // In the taken row the kavanto-<euid> name already exists as a 0777 folder owned by another
    // user, so the guard must not use it and has no socket.
    if (runtime.endsWith(QLatin1String("taken"))) {
        QCOMPARE(::mkdir(QFile::encodeName(own).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        QCOMPARE(::chown(QFile::encodeName(own).constData(), AsOtherUser::stranger, AsOtherUser::stranger), 0);
    }

    InstanceGuard guard(home.path());
    const QString folder = QFileInfo(guard.serverName()).path();
    if (expected == QLatin1String("runtime"))
        QCOMPARE(folder, runtimeDir.path());
    else if (expected == QLatin1String("own"))
        QCOMPARE(folder, own);
    else
        QVERIFY(guard.serverName().isEmpty());
    // Whichever folder is chosen, it must belong to this user and have mode 0700.
    if (!guard.serverName().isEmpty()) {
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 0777, 0700u);
    }
    QVERIFY(guard.acquire());
    // listen succeeds exactly when there is a socket name. Without one the lock alone still
    // refuses a second copy, as the next lines show.
    QCOMPARE(guard.listen([] { return true; }), !guard.serverName().isEmpty());
    InstanceGuard second(home.path());
    QCOMPARE(second.serverName(), guard.serverName());
    QVERIFY(!second.acquire());

    // Restores the saved values, unsetting a variable that was not set before.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// owner owns the data and config folders. asOwner runs the steps as that owner instead of as the
// test's own user. An empty says means the folder gets prepared.
void TestApp::startStepsOnTheDataFolder_data()
{
    QTest::addColumn<uid_t>("owner");  // of the data folder and the config folder
    QTest::addColumn<bool>("asOwner"); // the run's user: the owner, or the test's own
    QTest::addColumn<QString>("says"); // empty: the folder is prepared
    const uid_t me = ::geteuid();
    QTest::newRow("the user's own folder") << me << false << "";
    QTest::newRow("its owner, not root, on the folder") << AsOtherUser::nobody << true << "";
    QTest::newRow("root on another user's folder") << AsOtherUser::nobody << false << "属于用户“nobody”";
    QTest::newRow("root on a folder of a user without a name")
        << AsOtherUser::stranger << false << "属于用户（编号 4242）";
}

// The start's steps before the database. A run as root on another user's
// folder stops with the reason and makes or changes nothing there. Otherwise
// the lock is taken, the scratch files a crash left beside the program's own
// files are removed (in the data folder, smnewcolumn and the autostart
// folder; any other name stays) and the missing templates installed.
void TestApp::startStepsOnTheDataFolder()
{
    QFETCH(uid_t, owner);
    QFETCH(bool, asOwner);
    QFETCH(QString, says);
    // Giving a folder to another user needs root, so those rows are skipped otherwise.
    if (owner != ::geteuid() && !AsOtherUser::runningAsRoot())
        QSKIP("needs root to give the folder to another user");
    TestHome home;
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QDir data(home.path());
    QVERIFY(data.mkdir("smnewcolumn") && QDir(config.path()).mkdir("autostart"));
    // Files with the program's own names and a .saving- suffix count as leftovers. An upper-case
    // suffix (1K), another base name (notes.txt) and the plain files must stay untouched.
    const QStringList leftovers{"filename.ini.saving-1k", "XSDJ.chm.saving-zz", "smnewcolumn/khcolumn.ini.saving-9"};
    const QStringList others{"filename.ini", "filename.ini.saving-1K", "notes.txt.saving-1k",
                             "smnewcolumn/khcolumn.ini"};
    for (const QString &name : leftovers + others)
        QVERIFY(writeFileBytes(data.filePath(name), "[Sys]\ntop1=星光\n"));
    const QString autostart = config.path() + "/autostart/";
    QVERIFY(writeFileBytes(autostart + "kavanto.desktop.saving-2", "[Desktop Entry]\n"));
    QVERIFY(writeFileBytes(autostart + "other.desktop.saving-2", "[Desktop Entry]\n"));
    // The whole tree of both folders is given to owner, so a refused run can be shown to change
    // nothing, and created files can be checked for their owner.
    for (const QString &top : {home.path(), config.path()}) {
        QCOMPARE(::chown(QFile::encodeName(top).constData(), owner, owner), 0);
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            QCOMPARE(::chown(QFile::encodeName(it.next()).constData(), owner, owner), 0);
    }
    // Taken before the run, and compared afterwards when the run is refused.
    const QStringList before = folderSnapshot(home.path());

    RecordingMessages messages;
    bool prepared = false;
    {
        // With asOwner the steps run as the folder's owner. Otherwise they run as the test's user,
        // which is root in the rows about another user's folder.
        std::unique_ptr<AsOtherUser> other(asOwner ? new AsOtherUser : nullptr);
        InstanceGuard guard(home.path());
        prepared = StartUp::prepareDataFolder(guard);
    }
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    // A refusal shows exactly one message with the reason and the folder's path, leaves the data
    // folder as it was and keeps the autostart leftover.
    if (!says.isEmpty()) {
        QVERIFY(!prepared);
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(says) && messages.last().contains(home.path()), qPrintable(messages.last()));
        QCOMPARE(folderSnapshot(home.path()), before);
        QVERIFY(QFile::exists(autostart + "kavanto.desktop.saving-2"));
        return;
    }
    // On failure the recorded messages are printed, to show why the folder was not prepared.
    QVERIFY2(prepared, qPrintable(messages.texts().join('\n')));
    QVERIFY(messages.entries().isEmpty());
    for (const QString &name : leftovers)
        QVERIFY2(!data.exists(name), qPrintable(name));
    // The leftover named after the program is removed from autostart, while other.desktop.saving-2
    // is kept.
    QVERIFY(!QFile::exists(autostart + "kavanto.desktop.saving-2"));
    for (const QString &name : others)
        QCOMPARE(fileBytes(data.filePath(name)), QByteArray("[Sys]\ntop1=星光\n"));
    QVERIFY(QFile::exists(autostart + "other.desktop.saving-2"));
    struct stat st;
    // The installed templates and the lock file must exist and belong to the folder's owner, not
    // to whoever ran the steps.
    for (const QString &name : ReportNames::templateFiles() + QStringList{"Kavanto.lock"}) {
        QVERIFY2(::lstat(QFile::encodeName(data.filePath(name)).constData(), &st) == 0, qPrintable(name));
        QCOMPARE(st.st_uid, owner);
    }
}

// Last: the translator stays installed for the rest of the run.
void TestApp::standardDialogsSpeakChinese()
{
    // Installing must succeed. The button texts then show whether the translation was applied,
    // with accelerators on Yes and No but none on Cancel.
    QVERIFY(QtTranslation::install(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否删除？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

// The test binary creates the application object that the window and dialog tests need, then runs
// the slots in order.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
