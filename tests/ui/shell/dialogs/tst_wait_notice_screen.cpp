#include "WaitNoticeWindow.h"
#include "ui_WaitNoticeWindow.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <thread>

// The wait notice as a person sees it: under a real window system (X11, run by
// CTest under Xvfb) its text must be on the screen by the time the long
// computation's first step runs, since the computation then blocks the event
// loop. The screen is read by another X client (ImageMagick's import), so
// what counts is what the server shows, not what the program drew for itself.
// The server is held still for a moment while the notice is shown, as a busy
// machine delays it: the map and its expose then come late, and a notice that
// does not wait for them is mapped unpainted.
namespace {

// The Xvfb of this test's display (xvfb-run's own), never another server.
pid_t testServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display.mid(colon + 1).section(QLatin1Char('.'), 0, 0)));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    const pid_t pid = pid_t(lock.readAll().trimmed().toInt());
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    if (pid <= 0 || !name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Xvfb")
        return 0;
    return pid;
}

// Stops the server now and lets it go on after `ms` from a thread of its own,
// whatever the test's thread is doing meanwhile.
class ServerPause
{
public:
    ServerPause(pid_t server, int ms)
    {
        if (server <= 0 || ::kill(server, SIGSTOP) != 0)
            return;
        m_resume = std::thread([server, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(server, SIGCONT);
        });
    }
    ~ServerPause()
    {
        if (m_resume.joinable())
            m_resume.join();
    }
    ServerPause(const ServerPause &) = delete;
    ServerPause &operator=(const ServerPause &) = delete;

private:
    std::thread m_resume;
};

// The screen's pixels of a rectangle, as another client reads them.
QImage screenPixels(const QRect &r)
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()),
                  QStringLiteral("+repage"), QStringLiteral("png:-")});
    if (!import.waitForFinished(10000) || import.exitCode() != 0)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

}

class WaitNoticeScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textIsOnScreenWhenTheRunStarts();
};

void WaitNoticeScreenTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X11 platform (run by CTest under Xvfb)");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import to read the screen");
    if (testServerPid() <= 0)
        QSKIP("needs its own Xvfb (run by CTest through xvfb-run)");
}

void WaitNoticeScreenTest::textIsOnScreenWhenTheRunStarts()
{
    // A main window of one strong colour: wherever the notice is not painted,
    // the screen shows this window through it.
    QWidget main;
    QPalette palette = main.palette();
    palette.setColor(QPalette::Window, QColor(30, 140, 60));
    main.setPalette(palette);
    main.setAutoFillBackground(true);
    main.setGeometry(60, 60, 800, 560);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(100);

    // The first notice is created and mapped; the second showing maps the
    // same window again.
    for (int showing = 0; showing < 2; ++showing) {
        QImage onScreen;
        QImage drawn;
        {
            const ServerPause busyServer(testServerPid(), 200);
            WaitNotice notice(&main);
            // The computation's first step: nothing has run the event loop
            // since the notice returned.
            QLabel *label = WaitNotice::notice()->form().waitTextLabel;
            onScreen = screenPixels(QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
            drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        QVERIFY2(!onScreen.isNull(), "the screen could not be read");
        QCOMPARE(onScreen.size(), drawn.size());

        // The text's pixels: those unlike the label's background.
        const QRgb background = drawn.pixel(0, 0);
        int ink = 0;
        int inkOnScreen = 0;
        int other = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const bool same = near(onScreen.pixel(x, y), drawn.pixel(x, y));
                if (!near(drawn.pixel(x, y), background)) {
                    ++ink;
                    inkOnScreen += same;
                } else if (!same) {
                    ++other;
                }
            }
        QVERIFY2(ink > 50, qPrintable(QStringLiteral("the text has %1 pixels").arg(ink)));
        QVERIFY2(inkOnScreen >= ink * 95 / 100,
                 qPrintable(QStringLiteral("showing %1: %2 of the text's %3 pixels are on the screen")
                                .arg(showing + 1)
                                .arg(inkOnScreen)
                                .arg(ink)));
        QVERIFY2(other <= drawn.width() * drawn.height() / 50,
                 qPrintable(QStringLiteral("showing %1: %2 background pixels differ").arg(showing + 1).arg(other)));
        QVERIFY(!WaitNotice::notice()->isVisible());
    }
}

QTEST_MAIN(WaitNoticeScreenTest)
#include "tst_wait_notice_screen.moc"
