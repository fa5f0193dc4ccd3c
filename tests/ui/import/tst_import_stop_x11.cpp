// The import's stop as a person gives it, under an X server: the pointer
// clicks "取消" and the keyboard presses Esc (xdotool, through the X server's
// test extension), while the workbook is still being opened and while its rows
// are stored. Run by CTest under xvfb-run with the xcb platform.
#include "ExcelImport.h"
#include "ExcelImportWindow.h"
#include "ImportReports.h"
#include "ImportTestData.h"
#include "RecordingMessages.h"
#include "TestDatabase.h"
#include "WorkbookFiles.h"
#include "ui_ExcelImportWindow.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

const QString kStopped = QStringLiteral("导入已取消,没有导入任何记录");

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A customer sheet whose shared strings are many: opening it parses them all,
// which takes seconds, long enough to be stopped in the middle.
void writeSlowToOpen(const QString &path)
{
    XlsxBook book;
    book.sheets = {{QStringLiteral("客户"), QStringLiteral("worksheets/sheet1.xml")}};
    book.rows.insert(QStringLiteral("worksheets/sheet1.xml"),
                     XlsxBook::row(1, {XlsxBook::shared("A1", "0")}) + XlsxBook::row(2, {XlsxBook::shared("A2", "1")}));
    QByteArray strings = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<si><t>客户简称</t></si>";
    const QByteArray one = "<si><t>客户名称甲乙丙丁</t></si>";
    strings.reserve(120 << 20);
    while (strings.size() < (120 << 20) - one.size())
        strings += one;
    book.stringsXml = strings + "</sst>";
    book.write(path);
}

// A customer sheet of many rows: storing them takes seconds.
void writeManyRows(const QString &path, int rows)
{
    XlsxBook book;
    book.sheets = {{QStringLiteral("客户"), QStringLiteral("worksheets/sheet1.xml")}};
    QByteArray xml = XlsxBook::row(1, {XlsxBook::text("A1", "客户简称"), XlsxBook::text("B1", "主联系人")});
    for (int r = 2; r <= rows + 1; ++r) {
        const QString n = QString::number(r);
        xml += XlsxBook::row(r, {XlsxBook::text("A" + n, "客户" + n), XlsxBook::text("B" + n, "联系人")});
    }
    book.rows.insert(QStringLiteral("worksheets/sheet1.xml"), xml);
    book.write(path);
}

}

class TestImportStopX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stopHeard_data();
    void stopHeard();
    void programEndingEndsTheOpening();
};

void TestImportStopX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (QT_QPA_PLATFORM=xcb)");
    QVERIFY2(xdotool({QStringLiteral("version")}), "xdotool is missing (scripts/install-deps.sh installs it)");
}

void TestImportStopX11::stopHeard_data()
{
    QTest::addColumn<bool>("duringOpening");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("取消 clicked while the workbook opens") << true << false;
    QTest::newRow("Esc pressed while the workbook opens") << true << true;
    QTest::newRow("取消 clicked while rows are stored") << false << false;
    QTest::newRow("Esc pressed while rows are stored") << false << true;
}

void TestImportStopX11::stopHeard()
{
    QFETCH(bool, duringOpening);
    QFETCH(bool, byKey);
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file(QStringLiteral("customers.xlsx"));
    constexpr int kRows = 100000;
    if (duringOpening)
        writeSlowToOpen(path);
    else
        writeManyRows(path, kRows);

    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::partners(PartnerNames::Kind::Customer));
    window.showReport = [](ImportReportsWindow &) {};
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.chooseFile(path);
    const int gaugeBefore = window.form().progress->maximum();

    // Looks at the progress window every 20 ms while the import runs; once it
    // is up (and, for the rows, once they are being stored) the person acts.
    bool acted = false;
    bool rowsBegun = false;
    QElapsedTimer sinceActed;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &window, [&] {
        auto *progress = window.findChild<QProgressDialog *>();
        if (acted || !progress || !progress->isVisible() || !progress->windowHandle()
            || !progress->windowHandle()->isExposed())
            return;
        rowsBegun = progress->maximum() > 100;
        if (rowsBegun == duringOpening)
            return;
        acted = true;
        sinceActed.start();
        if (byKey) {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(progress->winId()),
                     QStringLiteral("key"), QStringLiteral("Escape")});
        } else {
            auto *cancel = progress->findChild<QPushButton *>();
            QVERIFY(cancel);
            const QPoint at = cancel->mapToGlobal(cancel->rect().center());
            // No --sync: it waits for a move that never comes when the
            // pointer is already there. The server takes the events in order.
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                     QStringLiteral("1")});
        }
    });
    watch.start();
    window.runImport();
    watch.stop();
    const qint64 afterActing = acted ? sinceActed.elapsed() : -1;
    qInfo("%s: the run ended %lld ms after the person acted", QTest::currentDataTag(), afterActing);

    QVERIFY2(acted, qPrintable("the progress window never came up in the phase looked for; said: " + messages.texts().join(" / ")));
    QCOMPARE(messages.texts(), QStringList{kStopped});
    QCOMPARE(rowCount(QStringLiteral("KhGHS")), 0);
    const QList<ImportReports::Report> reports = ImportReports::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().summary, QStringLiteral("导入不成功,%1文件的导入被取消").arg(path));
    QVERIFY(window.result() != QDialog::Accepted);
    QVERIFY(!window.findChild<QProgressDialog *>());
    if (duringOpening) {
        // Heard while opening: the rows were never begun, so the gauge was
        // never set to the sheet's rows.
        QCOMPARE(window.form().progress->maximum(), gaugeBefore);
    }
}

// The program told to end while the workbook opens (its main window closed, or
// a termination signal: both quit the application's event loop): the opening
// is stopped, the import returns without a box waiting for a click, and the
// program's loop ends.
void TestImportStopX11::programEndingEndsTheOpening()
{
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file(QStringLiteral("customers.xlsx"));
    writeSlowToOpen(path);
    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::partners(PartnerNames::Kind::Customer));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.chooseFile(path);
    const int gaugeBefore = window.form().progress->maximum();
    bool returned = false;
    window.showReport = [](ImportReportsWindow &) {};
    QTimer::singleShot(0, &window, [&] {
        window.runImport();
        returned = true;
    });
    QTimer::singleShot(300, &window, [] { QCoreApplication::quit(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(returned);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(rowCount(QStringLiteral("KhGHS")), 0);
    QCOMPARE(window.form().progress->maximum(), gaugeBefore);
    QVERIFY(!window.findChild<QProgressDialog *>());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestImportStopX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import_stop_x11.moc"
