#include "DatabaseFile.h"
#include "InstanceGuard.h"
#include "RecordingMessages.h"
#include "SignIn.h"
#include "Sql.h"
#include "TFrmdataconn.h"
#include "TestDatabase.h"
#include "TestHome.h"
#include "Tfrmjxclogin.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>
#include <QtTest>

namespace {

void addUser(const QString &id, const QString &pass, const QString &name)
{
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES(?, ?, ?)", {id, pass, name});
}

// A first copy of the program, with its own event loop, answering on the socket.
class FirstCopy : public QThread
{
public:
    FirstCopy(const QString &folder, bool mainOpen) : m_folder(folder), m_mainOpen(mainOpen) {}
    QSemaphore ready;
    bool acquired = false;

protected:
    void run() override
    {
        InstanceGuard guard(m_folder);
        acquired = guard.acquire();
        const bool open = m_mainOpen;
        guard.listen([open] { return open; });
        ready.release();
        exec();
    }

private:
    QString m_folder;
    bool m_mainOpen;
};

QByteArray head(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

}

class TestApp : public QObject
{
    Q_OBJECT
private slots:
    void signInCases_data();
    void signInCases();
    void superUserPasswordFromSystemStore();
    void signInWindowFlow();
    void escapeClosesAndMasks();
    void guardStates_data();
    void guardStates();
    void staleLockTakenOver();
};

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
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('nopass', '无')");
    QCOMPARE(SignIn::check(user, password), accepted);
}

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
    const QByteArray before = [&] { QFile r(ini); r.open(QIODevice::ReadOnly); return r.readAll(); }();
    QCOMPARE(before, QByteArray("[Security]\nSuperUserpass=s3cret\n"));
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

void TestApp::signInWindowFlow()
{
    TestHome home;
    RecordingMessages messages;
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(home.file("no-such.ini")));
    // Users exist before the window opens the file.
    QVERIFY(TFrmdataconn::instance()->OpenDatabase());
    addUser("amy", "pw1", "艾米");
    addUser("bob", "pw2", "鲍勃");
    TFrmdataconn::instance()->CloseDatabase();

    QStringList created;
    auto *login = new Tfrmjxclogin([&created](const QString &userText) {
        created << userText;
        auto *w = new QLabel(userText);
        return w;
    });
    QVERIFY(login->databaseReady());
    QCOMPARE(login->windowTitle(), QStringLiteral("Omnikavanto(进出货库存管理)"));
    QCOMPARE(login->userItems(), QStringList({"超级用户", "amy", "bob"}));
    QCOMPARE(login->userText(), QStringLiteral("超级用户"));
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));

    // A wrong password: the plain dialog, nothing created, fields kept.
    login->setUserText("amy");
    login->setPasswordText("pw2");
    login->Butto_inClick();
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
    QCOMPARE(messages.last(), QStringLiteral("用户名或密码不正确!请核实后再输入"));
    QVERIFY(created.isEmpty());
    QVERIFY(login->isVisible());
    QCOMPARE(login->userText(), QStringLiteral("amy"));

    // Then right as another user, with Enter in the password field.
    login->setUserText("bob");
    login->setPasswordText("pw2");
    QWidget *password = login->findChild<QWidget *>("Edit_Password");
    QVERIFY(password);
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(created, QStringList({"bob"}));
    QVERIFY(!login->isVisible());
    QVERIFY(login->mainWindow()->isVisible());

    QWidget *main = login->mainWindow();
    login->close();
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    delete main;
    delete login;
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

void TestApp::escapeClosesAndMasks()
{
    TestHome home;
    RecordingMessages messages;
    auto *login = new Tfrmjxclogin([](const QString &) { return new QLabel; });
    QVERIFY(login->databaseReady());
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QTest::keyClick(login->findChild<QWidget *>("Com_user"), Qt::Key_Escape);
    QVERIFY(!login->isVisible());
    QVERIFY(!login->mainWindow());
    QCOMPARE(head(home.file("dbOffice.db")), DatabaseFile::marker());
    delete login;
}

void TestApp::guardStates_data()
{
    QTest::addColumn<bool>("mainOpen");
    QTest::newRow("sign-in window only") << false;
    QTest::newRow("main window open") << true;
}

void TestApp::guardStates()
{
    QFETCH(bool, mainOpen);
    TestHome home;
    FirstCopy first(home.path(), mainOpen);
    first.start();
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

void TestApp::staleLockTakenOver()
{
    TestHome home;
    // The lock of a process that died: its pid no longer runs.
    QFile lock(home.file("Kavanto.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("2147480000\nkavanto\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    InstanceGuard guard(home.path());
    QVERIFY(!guard.mainWindowRunning(200));
    QVERIFY(guard.acquire());
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
