#include "WaitNoticeWindow.h"
#include "ui_WaitNoticeWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

// The wait notice as a person sees it: under a real window system (X11, run by
// CTest under Xvfb) its text must be on the screen by the time the long
// computation's first step runs, since the computation then blocks the event
// loop. The screen is read by another X client (ImageMagick's import), so
// what counts is what the server shows, not what the program drew for itself.
// The window system is made slow, as a busy machine makes it: the notice's map
// and expose events are held back and delivered 300 ms later by a timer,
// which runs only while the program lets its events run. A notice that does
// not wait for them is mapped unpainted.
namespace {

// Holds back the map and expose events of every window but one until
// release(), which has the server deliver them again (as sent events, which
// the platform takes as it takes the server's own). Qt paints a window once
// it has either.
class SlowExposes : public QAbstractNativeEventFilter
{
public:
    explicit SlowExposes(xcb_window_t spared)
        : m_spared(spared)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!m_holding || type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int kind = event->response_type & 0x7f;
        xcb_window_t window = 0;
        if (kind == XCB_EXPOSE)
            window = reinterpret_cast<const xcb_expose_event_t *>(event)->window;
        else if (kind == XCB_MAP_NOTIFY)
            window = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
        else
            return false;
        if (window == m_spared)
            return false;
        m_held << Held{window, kind == XCB_EXPOSE ? XCB_EVENT_MASK_EXPOSURE : XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       QByteArray(static_cast<const char *>(message), 32)};
        return true;
    }

    void hold() { m_holding = true; }
    bool holding() const { return m_holding; }

    void release()
    {
        m_holding = false;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        for (const Held &held : std::as_const(m_held))
            xcb_send_event(x11->connection(), 0, held.window, held.mask, held.event.constData());
        xcb_flush(x11->connection());
        m_held.clear();
    }

private:
    struct Held {
        xcb_window_t window;
        uint32_t mask;
        QByteArray event;
    };
    xcb_window_t m_spared;
    bool m_holding = false;
    QList<Held> m_held;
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

    SlowExposes slow(xcb_window_t(main.winId()));
    qApp->installNativeEventFilter(&slow);
    // The first notice is created and mapped; the next showings map the same
    // window again.
    for (int showing = 0; showing < 3; ++showing) {
        QImage onScreen;
        QImage drawn;
        slow.hold();
        QTimer::singleShot(300, qApp, [&slow] { slow.release(); });
        {
            WaitNotice notice(&main);
            // The computation's first step: nothing has run the event loop
            // since the notice returned.
            QLabel *label = WaitNotice::notice()->form().waitTextLabel;
            onScreen = screenPixels(QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
            drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        // The held exposes go (a notice that did not wait never let the timer run).
        QTRY_VERIFY(!slow.holding());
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
    qApp->removeNativeEventFilter(&slow);
}

QTEST_MAIN(WaitNoticeScreenTest)
#include "tst_wait_notice_screen.moc"
