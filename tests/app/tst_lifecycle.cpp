#include "DatabaseFile.h"
#include "FileBytes.h"
#include "OtherUser.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// The database file's whole life, in real processes: start, sign in, work,
// close, a kill -9 at a chosen point, starts that only look, the next day.
// Each run is the lifecycle child (the program's own start and close code);
// what it printed as committed must be there at every later start.
namespace {

QString childPath()
{
    return QStringLiteral(KAVANTO_LIFECYCLE_CHILD);
}

// Where a run is killed: never; a time after it started; or right after the
// n-th line that starts with a text (plus a few microseconds, so the kill
// lands inside the step that follows).
struct Kill {
    enum Kind { Never, AfterMs, AfterLine } kind = Never;
    int ms = 0;
    QString line;
    int nth = 1;
    int delayUs = 0;
};

struct Run {
    bool finished = false; // ended by itself (not killed)
    int exitCode = -1;
    QStringList lines;
    QStringList committed;
    QStringList messages;
    bool said(const QString &line) const { return lines.contains(line); }
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// A run as the test's own user, or as another (the test runs as root).
Run runChild(const QString &home, const QStringList &args, const Kill &kill = {}, std::optional<uid_t> user = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVANTO_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (user) {
        const uid_t id = *user;
        p.setChildProcessModifier([id] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
                ::_exit(126);
        });
    }
    p.start(childPath(), args);
    Run run;
    if (!p.waitForStarted(10000))
        return run;
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    int seen = 0;
    bool killed = false;
    auto take = [&](const QByteArray &bytes) {
        pending += bytes;
        int at;
        while ((at = pending.indexOf('\n')) >= 0) {
            run.lines << QString::fromUtf8(pending.left(at));
            pending.remove(0, at + 1);
            if (kill.kind == Kill::AfterLine && !killed && run.lines.last().startsWith(kill.line) && ++seen == kill.nth) {
                if (kill.delayUs > 0)
                    ::usleep(useconds_t(kill.delayUs));
                ::kill(pid_t(p.processId()), SIGKILL);
                killed = true;
            }
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (kill.kind == Kill::AfterMs && !killed) {
            const qint64 left = kill.ms - clock.elapsed();
            if (left <= 0) {
                ::kill(pid_t(p.processId()), SIGKILL);
                killed = true;
            } else {
                p.waitForReadyRead(int(left));
            }
        } else if (!p.waitForReadyRead(60000) && p.state() != QProcess::NotRunning) {
            if (clock.elapsed() > 120000)
                break;
        }
        take(p.readAllStandardOutput());
    }
    p.waitForFinished(10000);
    take(p.readAllStandardOutput());
    run.finished = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    for (const QString &line : std::as_const(run.lines)) {
        if (line.startsWith(QLatin1String("committed ")))
            run.committed << line.mid(10);
        if (line.startsWith(QLatin1String("message: ")) || line.startsWith(QLatin1String("question: ")))
            run.messages << line;
    }
    return run;
}

// A start that only looks must open the books, sign in, and close them
// again without a word.
void lookOnly(const QString &home, const char *when)
{
    const Run look = runChild(home, {QStringLiteral("look")});
    QVERIFY2(look.finished && look.exitCode == 0 && look.said(QStringLiteral("signed in")) && look.messages.isEmpty(),
             qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(when), look.text())));
    QVERIFY2(look.said(QStringLiteral("closed")), qPrintable(look.text()));
}

// A start that must reach sign-in with every committed row there and the file sound.
void checkAll(const QString &home, const QSet<QString> &committed, const char *when)
{
    const Run check = runChild(home, {QStringLiteral("check")});
    QVERIFY2(check.finished && check.exitCode == 0 && check.messages.isEmpty(),
             qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(when), check.text())));
    QVERIFY2(check.said(QStringLiteral("integrity ok")), qPrintable(check.text()));
    QSet<QString> stored;
    for (const QString &line : check.lines)
        if (line.startsWith(QLatin1String("memos ")))
            for (const QString &memo : line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                stored.insert(memo);
    for (const QString &memo : committed)
        QVERIFY2(stored.contains(memo), qPrintable(QStringLiteral("%1: committed %2 is lost").arg(QLatin1String(when), memo)));
    QCOMPARE(DatabaseFile::classify(home + QStringLiteral("/dbOffice.db")), DatabaseFile::HeaderKind::Marker);
}

}

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void daysAfterACrash_data();
    void daysAfterACrash();
    void crashSoak();
    void terminationDuringAQuestion_data();
    void terminationDuringAQuestion();
    void rootRunOnTheOwnersFolder();
};

void TestLifecycle::daysAfterACrash_data()
{
    QTest::addColumn<QStringList>("crashedRun");
    QTest::addColumn<QString>("killAfter");
    QTest::addColumn<int>("looks");
    // The crashed run holds after signing in: a run that went on to look and
    // close could be killed only after its close on a loaded machine.
    QTest::newRow("killed right after sign-in, three days of looking") << QStringList{"hold"} << "signed in" << 3;
    QTest::newRow("killed after a few commits, two days of looking") << QStringList{"add", "200", "run"} << "committed" << 2;
    QTest::newRow("killed after sign-in, one start and close") << QStringList{"hold"} << "signed in" << 1;
}

// A power cut leaves SQLite's spent journal (its header zeroed) beside an
// unmasked file; starts that never write must not mask the file with that
// journal still beside it, or every later start is refused.
void TestLifecycle::daysAfterACrash()
{
    QFETCH(QStringList, crashedRun);
    QFETCH(QString, killAfter);
    QFETCH(int, looks);
    TestHome home;
    const Run first = runChild(home.path(), {QStringLiteral("add"), QStringLiteral("20"), QStringLiteral("first")});
    QVERIFY2(first.finished && first.exitCode == 0 && first.committed.size() == 20, qPrintable(first.text()));
    QSet<QString> committed(first.committed.cbegin(), first.committed.cend());

    Kill kill;
    kill.kind = Kill::AfterLine;
    kill.line = killAfter;
    kill.nth = killAfter == QLatin1String("committed") ? 50 : 1;
    const Run crashed = runChild(home.path(), crashedRun, kill);
    QVERIFY2(!crashed.finished || crashed.exitCode != 0, qPrintable(crashed.text()));
    committed.unite(QSet<QString>(crashed.committed.cbegin(), crashed.committed.cend()));
    QVERIFY(QFile::exists(home.file("dbOffice.db-journal")));

    for (int day = 0; day < looks; ++day)
        lookOnly(home.path(), "a day of looking after the crash");
    QVERIFY2(!QFile::exists(home.file("dbOffice.db-journal")), "a closed file keeps no journal beside it");
    checkAll(home.path(), committed, "the next day");
    lookOnly(home.path(), "the day after");
}

// A seeded random walk: a run killed at its start, during its commits or
// during its close, then up to three starts that only look, then a start that
// must reach sign-in with nothing committed lost.
void TestLifecycle::crashSoak()
{
    const int sequences = qEnvironmentVariableIntValue("KAVANTO_SOAK_SEQUENCES") > 0
        ? qEnvironmentVariableIntValue("KAVANTO_SOAK_SEQUENCES")
        : 120;
    const quint32 seed = qEnvironmentVariableIsSet("KAVANTO_SOAK_SEED")
        ? quint32(qEnvironmentVariableIntValue("KAVANTO_SOAK_SEED"))
        : 20261213;
    QRandomGenerator random(seed);
    TestHome home;
    const Run first = runChild(home.path(), {QStringLiteral("add"), QStringLiteral("5"), QStringLiteral("first")});
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.text()));
    QSet<QString> committed(first.committed.cbegin(), first.committed.cend());

    for (int n = 0; n < sequences; ++n) {
        const QString tag = QStringLiteral("s%1").arg(n);
        Kill kill;
        QStringList args{QStringLiteral("add"), QStringLiteral("40"), tag};
        const int where = int(random.bounded(3));
        if (where == 0) { // at start: anywhere from the process's birth to its first commits
            kill.kind = Kill::AfterMs;
            kill.ms = int(random.bounded(250));
        } else if (where == 1) { // during the commits
            kill.kind = Kill::AfterLine;
            kill.line = QStringLiteral("committed");
            kill.nth = 1 + int(random.bounded(30));
            kill.delayUs = int(random.bounded(3000));
        } else { // during the close
            args = QStringList{QStringLiteral("add"), QString::number(random.bounded(4)), tag};
            kill.kind = Kill::AfterLine;
            kill.line = QStringLiteral("closing");
            kill.delayUs = int(random.bounded(4000));
        }
        const Run crashed = runChild(home.path(), args, kill);
        QVERIFY2(crashed.messages.isEmpty(), qPrintable(QStringLiteral("sequence %1 (seed %2):\n%3").arg(n).arg(seed).arg(crashed.text())));
        committed.unite(QSet<QString>(crashed.committed.cbegin(), crashed.committed.cend()));
        const int looks = int(random.bounded(4));
        for (int i = 0; i < looks; ++i) {
            lookOnly(home.path(), qPrintable(QStringLiteral("sequence %1 (seed %2), look %3").arg(n).arg(seed).arg(i)));
            if (QTest::currentTestFailed())
                return;
        }
        checkAll(home.path(), committed, qPrintable(QStringLiteral("sequence %1 (seed %2)").arg(n).arg(seed)));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestLifecycle::terminationDuringAQuestion_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("a question waiting for its answer") << "hold-question";
    QTest::newRow("a window that asks before it closes") << "hold-designer";
}

// SIGTERM while a modal window is open (the designer, its question about
// unsaved changes) still ends the run, and the file is closed and masked;
// no window is asked whether it may close.
void TestLifecycle::terminationDuringAQuestion()
{
    QFETCH(QString, mode);
    TestHome home;
    const Run first = runChild(home.path(), {QStringLiteral("add"), QStringLiteral("1"), QStringLiteral("first")});
    QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.text()));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVANTO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(childPath(), {mode});
    QByteArray out;
    while (!out.contains("modal open") && p.waitForReadyRead(20000))
        out += p.readAllStandardOutput();
    QVERIFY2(out.contains("modal open"), out.constData());
    QCOMPARE(DatabaseFile::classify(home.file("dbOffice.db")), DatabaseFile::HeaderKind::Sqlite);
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = p.waitForFinished(10000);
    out += p.readAllStandardOutput();
    if (!ended)
        p.kill();
    QVERIFY2(ended, qPrintable(QStringLiteral("the run did not end on SIGTERM:\n") + QString::fromUtf8(out)));
    QVERIFY2(!out.contains("asking"), out.constData());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(out.contains("closed"), out.constData());
    QCOMPARE(DatabaseFile::classify(home.file("dbOffice.db")), DatabaseFile::HeaderKind::Marker);
}

// A run as root over a shop's data folder (sudo, a root shell with the
// shop's KAVANTO_HOME) stops before it makes or changes anything there: no
// root-owned lock, template, settings or layout that the owner could no
// longer open. The owner's next run starts with the settings kept.
void TestLifecycle::rootRunOnTheOwnersFolder()
{
    if (!AsOtherUser::runningAsRoot())
        QSKIP("needs root to run as root over another user's folder");
    {
        AsOtherUser owner;
        if (::access(QFile::encodeName(childPath()).constData(), X_OK) != 0)
            QSKIP("the test program's folder is closed to other users");
    }
    TestHome home;
    const QByteArray folder = QFile::encodeName(home.path());
    QCOMPARE(::chown(folder.constData(), AsOtherUser::nobody, AsOtherUser::nobody), 0);
    const Run first = runChild(home.path(), {QStringLiteral("save"), QStringLiteral("星光文具")}, {},
                               AsOtherUser::nobody);
    QVERIFY2(first.finished && first.exitCode == 0 && first.said(QStringLiteral("saved")) && first.messages.isEmpty(),
             qPrintable(first.text()));
    const QStringList before = folderSnapshot(home.path());
    QVERIFY2(before.filter(QStringLiteral(" uid 0 ")).isEmpty(), qPrintable(before.join(QLatin1Char('\n'))));

    const Run asRoot = runChild(home.path(), {QStringLiteral("save"), QStringLiteral("别人的店")});
    QVERIFY2(asRoot.finished && asRoot.exitCode == 3 && !asRoot.said(QStringLiteral("started")),
             qPrintable(asRoot.text()));
    QCOMPARE(asRoot.messages.size(), 1);
    QVERIFY2(asRoot.messages.first().contains(QStringLiteral("属于用户“nobody”"))
                 && asRoot.messages.first().contains(home.path())
                 && asRoot.messages.first().contains(QStringLiteral("root")),
             qPrintable(asRoot.messages.first()));
    QCOMPARE(folderSnapshot(home.path()), before);

    const Run owner = runChild(home.path(), {QStringLiteral("check")}, {}, AsOtherUser::nobody);
    QVERIFY2(owner.finished && owner.exitCode == 0 && owner.messages.isEmpty(), qPrintable(owner.text()));
    QVERIFY2(owner.said(QStringLiteral("company 星光文具")) && owner.said(QStringLiteral("layout applied"))
                 && owner.said(QStringLiteral("integrity ok")),
             qPrintable(owner.text()));
}

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
