// A long print's notice as a person meets it, under an X server: the layout
// of a print and a PDF written from the preview bring up a notice once they
// have run about a second, and 取消 clicked or Esc pressed there (xdotool,
// through the X server's test extension) stops them: no preview, no file, no
// message, and the window answers again. The program told to end meanwhile
// stops them too. Run by CTest under xvfb-run with the xcb platform.
#include "RecordingMessages.h"
#include "ReportHost.h"
#include "ReportLayout.h"
#include "ReportNames.h"
#include "ReportPreviewWindow.h"
#include "ReportTemplateInstaller.h"
#include "ReportWaitNotice.h"
#include "ReportWindows.h"
#include "TestHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// Rows enough for a layout and a PDF of many seconds, so the person has the
// time to act whatever the machine's speed.
constexpr int kListRows = 150000;
constexpr int kPdfRows = 30000;

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

ReportDataSet salesRows(int count)
{
    ReportDataSet rows({"id", "商品大类", "商品名称", "商品规格", "商品编码", "出货日期", "出货数量", "出货单价",
                        "合计", "已付金额", "欠款金额", "客户", "出货人", "备注"});
    for (int i = 0; i < count; ++i)
        rows.appendRow({i + 1, QStringLiteral("文具"), QStringLiteral("商品%1").arg(i % 500), QStringLiteral("规格"),
                        QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("2024-03-01"), 2.0,
                        12.5, 25.0, 25.0, 0.0, QStringLiteral("客户%1").arg(i % 80), QStringLiteral("张三"),
                        QString()});
    return rows;
}

// The sales list over count rows, as the sales page prints it.
void bindSalesList(ReportHost &host, int count)
{
    ReportTemplateInstaller::installMissing();
    host.setModes(PrintMode::None, PrintMode::None);
    host.bindDataSets(salesRows(count));
    QVERIFY2(host.loadTemplate(ReportNames::salesList()), qPrintable(host.loadError()));
    host.setReportHeader(PrintHeader{QStringLiteral("星光文具批发部"), QString(), QString()},
                         QStringLiteral("销售出货报表"), QStringLiteral("张三"));
}

ReportWaitNotice *shownNotice()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *notice = qobject_cast<ReportWaitNotice *>(w);
            notice && notice->isVisible() && notice->windowHandle() && notice->windowHandle()->isExposed())
            return notice;
    return nullptr;
}

bool anyPreviewShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreviewWindow *>(w) && w->isVisible())
            return true;
    return false;
}

// Watches the screen every 20 ms while a long job runs; once the notice is
// up, the person acts: clicks 取消, presses Esc, or the program is told to end.
class Person : public QObject
{
public:
    enum class Act { Click, Escape, ProgramEnds };

    explicit Person(Act act, bool previewAllowed = false)
    {
        m_watch.setInterval(20);
        connect(&m_watch, &QTimer::timeout, this, [this, act, previewAllowed] {
            if (!previewAllowed && anyPreviewShown()) {
                sawPreview = true; // closed, so a test that failed ends
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *preview = qobject_cast<ReportPreviewWindow *>(w))
                        preview->reject();
            }
            ReportWaitNotice *notice = shownNotice();
            if (acted || !notice)
                return;
            acted = true;
            sinceActed.start();
            switch (act) {
            case Act::Click: {
                const QPoint at = notice->cancelButton()->mapToGlobal(notice->cancelButton()->rect().center());
                // No --sync: it waits for a move that never comes when the
                // pointer is already there. The server takes the events in order.
                xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
                break;
            }
            case Act::Escape:
                xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(notice->winId()),
                         QStringLiteral("key"), QStringLiteral("Escape")});
                break;
            case Act::ProgramEnds:
                QCoreApplication::exit(0); // as a termination signal or the main window's close does
                break;
            }
        });
        m_watch.start();
    }

    bool acted = false;
    bool sawPreview = false;
    QElapsedTimer sinceActed;

private:
    QTimer m_watch;
};

// The program's main window stand-in: a box to type into.
struct MainWindow {
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);

    MainWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.resize(600, 400);
        window.show();
    }
};

// The window answers again: keys typed into it arrive.
void answersKeys(MainWindow &main)
{
    QVERIFY(!QApplication::activeModalWidget());
    main.edit->clear();
    main.edit->setFocus();
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main.window.winId()),
                     QStringLiteral("type"), QStringLiteral("ok")}));
    QTRY_COMPARE(main.edit->text(), QStringLiteral("ok"));
}

}

class TestPrintNoticeX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutStopped_data();
    void layoutStopped();
    void pdfStopped_data();
    void pdfStopped();
    void programEndingStopsTheLayout();
};

void TestPrintNoticeX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (QT_QPA_PLATFORM=xcb)");
    QVERIFY2(xdotool({QStringLiteral("version")}), "xdotool is missing (scripts/install-deps.sh installs it)");
}

void TestPrintNoticeX11::layoutStopped_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("取消 clicked while the print lays out") << false;
    QTest::newRow("Esc pressed while the print lays out") << true;
}

void TestPrintNoticeX11::layoutStopped()
{
    QFETCH(bool, byKey);
    TestHome home;
    RecordingMessages messages;
    MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    ReportWindows::install(&main.window);
    ReportHost host;
    bindSalesList(host, kListRows);

    Person person(byKey ? Person::Act::Escape : Person::Act::Click);
    QElapsedTimer printing;
    printing.start();
    const bool shown = host.show();
    qInfo("%s: the print returned %lld ms after it began, %lld ms after the person acted", QTest::currentDataTag(),
          printing.elapsed(), person.acted ? person.sinceActed.elapsed() : -1);

    QVERIFY2(person.acted, qPrintable("the notice never came up; said: " + messages.texts().join(" / ")));
    QVERIFY(!shown);
    QVERIFY(!person.sawPreview);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!shownNotice());
    answersKeys(main);
    ReportWindows::install(nullptr);
}

void TestPrintNoticeX11::pdfStopped_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("earlierFile"); // a PDF the person chose to replace
    QTest::newRow("取消 clicked while the PDF is written") << false << false;
    QTest::newRow("Esc pressed while the PDF replaces one") << true << true;
}

void TestPrintNoticeX11::pdfStopped()
{
    QFETCH(bool, byKey);
    QFETCH(bool, earlierFile);
    TestHome home;
    RecordingMessages messages;
    MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    ReportHost host;
    bindSalesList(host, kPdfRows);
    const ReportPrepareResult prepared = host.prepare();
    QVERIFY(prepared.ok());
    ReportPreviewWindow preview(host, host.reportTemplate(), prepared.report, false, &main.window);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("销售出货报表.pdf"));
    if (earlierFile) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier PDF");
    }
    Person person(byKey ? Person::Act::Escape : Person::Act::Click, true);
    const bool saved = preview.saveAsPdf(path);
    qInfo("%s: the save returned %lld ms after the person acted", QTest::currentDataTag(),
          person.acted ? person.sinceActed.elapsed() : -1);

    QVERIFY2(person.acted, qPrintable("the notice never came up; said: " + messages.texts().join(" / ")));
    QVERIFY(!saved);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!shownNotice());
    // Nothing written: no file, no scratch file, an earlier file as it was.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (earlierFile) {
        QCOMPARE(files, QStringList{QFileInfo(path).fileName()});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier PDF"));
    } else {
        QCOMPARE(files, QStringList());
    }
    QVERIFY(preview.isVisible());
    QCOMPARE(preview.report(), prepared.report);
    preview.close();
    answersKeys(main);
}

// The program told to end while a print lays out (its main window closed, a
// termination signal: both end every event loop): the layout stops, nothing
// is shown, and the program's loop ends.
void TestPrintNoticeX11::programEndingStopsTheLayout()
{
    TestHome home;
    RecordingMessages messages;
    MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    ReportWindows::install(&main.window);
    ReportHost host;
    bindSalesList(host, kListRows);
    Person person(Person::Act::ProgramEnds);
    bool returned = false;
    bool shown = true;
    QTimer::singleShot(0, &main.window, [&] {
        shown = host.show();
        returned = true;
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(person.acted);
    QVERIFY(returned);
    QVERIFY(!shown);
    QVERIFY(!person.sawPreview);
    QCOMPARE(messages.texts(), QStringList());
    ReportWindows::install(nullptr);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPrintNoticeX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_notice_x11.moc"
