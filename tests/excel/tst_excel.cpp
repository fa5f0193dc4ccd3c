#include "FaultyFileCalls.h"
#include "GridMemorySource.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "WorkbookExport.h"
#include "TestHome.h"
#include "WorkbookSheet.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
GridMemorySource sample()
{
    return GridMemorySource({"ID", "商品编码", "商品名称", "入库日期", "数量", "已结"},
                            {{1, "0012", "笔", "2026-03-05", 2.5, true}, {2, "0100", "尺", "2026-03-06", 4, false}});
}
}

class TestExcel : public QObject
{
    Q_OBJECT
private slots:
    void dataSetLayout();
    void emptyDataSet();
    void tableExportsItsColumns();
    void tableExportIsTyped();
    void noWorkbookDoesNothing();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void noSpreadsheetProgramNamesTheFile();
};

void TestExcel::dataSetLayout()
{
    TestHome home;
    RecordingDesktop desktop;
    WorkbookExport excel;
    excel.createFile();
    QVERIFY(excel.fileCreated());
    excel.setOpenWhenFinished(true);
    excel.titleLines = {"商品清单", "2026年3月"};
    excel.pageHeader.leftLines = {"左"};
    excel.pageHeader.rightLines = {"右1", "右2", "右3"};
    excel.pageFooter.centerLines = {"合计"};
    excel.exportDataSet(sample());
    QCOMPARE(desktop.requests, QStringList({"open " + excel.filePath()}));

    QString error;
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(excel.filePath(), &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->cell(1, 2), QStringLiteral("商品清单"));
    QCOMPARE(book->cell(2, 2), QStringLiteral("2026年3月"));
    QCOMPARE(book->cell(3, 1), QStringLiteral("左"));
    QCOMPARE(book->cell(3, 5), QStringLiteral("右1"));
    QCOMPARE(book->cell(5, 5), QStringLiteral("右3"));
    for (int c = 1; c <= 6; ++c)
        QVERIFY(book->cell(6, c).isEmpty());
    // The id is left out: the code lands in column A.
    QCOMPARE(book->cell(7, 1), QStringLiteral("商品编码"));
    QCOMPARE(book->cell(7, 5), QStringLiteral("已结"));
    QCOMPARE(book->cell(8, 1), QStringLiteral("0012"));
    QCOMPARE(book->cell(8, 3), QStringLiteral("2026-03-05"));
    QCOMPARE(book->cell(8, 4).toDouble(), 2.5);
    QCOMPARE(book->cell(8, 5), QStringLiteral("是"));
    QCOMPARE(book->cell(9, 5), QStringLiteral("否"));
    QCOMPARE(book->cell(10, 3), QStringLiteral("合计"));
}

void TestExcel::emptyDataSet()
{
    TestHome home;
    RecordingDesktop desktop;
    WorkbookExport excel;
    excel.createFile();
    excel.titleLines = {"空"};
    excel.exportDataSet(GridMemorySource({"ID", "名称"}, {}));
    // Not visible: written, not opened.
    QVERIFY(desktop.requests.isEmpty());
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(excel.filePath());
    QVERIFY(book);
    QCOMPARE(book->cell(1, 2), QStringLiteral("空"));
    QCOMPARE(book->cell(3, 1), QStringLiteral("名称"));
    QCOMPARE(book->rowCount(), 3);
}

void TestExcel::tableExportsItsColumns()
{
    TestHome home;
    RecordingDesktop desktop;
    // A code stored as a number still keeps its leading zeros as text.
    const GridMemorySource rows({"id", "商品编码", "金额", "备注"}, {{7, "0012", 3.25, "a"}, {8, 12, 1, "b"}});
    // The columns in their own order, the id left out, an unknown field empty.
    ExportTable table;
    table.rows = &rows;
    table.columns = {{"商品编码", "商品编码"}, {"备注", "本期|备注"}, {"金额", "本期|金额"}, {"无此列", "空"}};
    WorkbookExport excel;
    excel.createFile();
    excel.titleLines = {"标题"};
    excel.exportTable(table);
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(excel.filePath());
    QVERIFY(book);
    QCOMPARE(book->cell(3, 1), QStringLiteral("商品编码"));
    QCOMPARE(book->cell(3, 2), QStringLiteral("本期\n备注"));
    QCOMPARE(book->cell(3, 3), QStringLiteral("本期\n金额"));
    QCOMPARE(book->cell(3, 4), QStringLiteral("空"));
    QCOMPARE(book->cell(4, 1), QStringLiteral("0012"));
    QCOMPARE(book->cell(4, 2), QStringLiteral("a"));
    QCOMPARE(book->cell(4, 3).toDouble(), 3.25);
    QVERIFY(book->cell(4, 4).isEmpty());
    QCOMPARE(book->cell(5, 1), QStringLiteral("12"));
    QCOMPARE(book->kind(5, 1), SheetCell::Text);
    QCOMPARE(book->kind(4, 3), SheetCell::Number);
    QCOMPARE(book->columnCount(), 4);
}

// Read back, the list export holds numbers as numbers and dates as dates (shown
// with their time where the list has one), while codes, sizes and phone
// numbers stay text with their leading zeros.
void TestExcel::tableExportIsTyped()
{
    TestHome home;
    RecordingDesktop desktop;
    const QStringList fields = {"商品编码", "商品规格", "手机", "入库日期", "导入日期", "金额", "备注"};
    const GridMemorySource rows(fields,
                                {{"0012", "0.5", "013800000000", "2026-03-05", "2026-03-05 10:30:15", 3.25, "2026-03-05"},
                                 {"0100", "2", "13900000000", "不详", QVariant(), 4, "x"},
                                 {"0101", "3", "13900000001", "2026-03-06", QVariant(), 5, QString(40000, QLatin1Char('m'))}});
    ExportTable table;
    table.rows = &rows;
    for (const QString &field : fields)
        table.columns.append({field, field});
    WorkbookExport excel;
    excel.createFile();
    excel.titleLines = {"标题"};
    excel.exportTable(table);
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(excel.filePath());
    QVERIFY(book);
    const QList<std::pair<QString, SheetCell::Kind>> first = {
        {"0012", SheetCell::Text},       {"0.5", SheetCell::Text},
        {"013800000000", SheetCell::Text}, {"2026-03-05", SheetCell::Date},
        {"2026-03-05 10:30:15", SheetCell::Date}, {"3.25", SheetCell::Number},
        {"2026-03-05", SheetCell::Text}};
    for (int c = 0; c < first.size(); ++c) {
        QCOMPARE(book->cell(4, c + 1), first.at(c).first);
        QCOMPARE(book->kind(4, c + 1), first.at(c).second);
    }
    // A memo longer than a workbook cell holds goes in cut to the most, not left out.
    QCOMPARE(book->cell(6, 7), QString(32767, QLatin1Char('m')));
    // A date column's text that is no date stays text; an empty value stays empty.
    QCOMPARE(book->cell(5, 4), QStringLiteral("不详"));
    QCOMPARE(book->kind(5, 4), SheetCell::Text);
    QVERIFY(book->cell(5, 5).isEmpty());
}

void TestExcel::noWorkbookDoesNothing()
{
    TestHome home;
    RecordingDesktop desktop;
    // The export folder cannot be made: a file stands in its place.
    QFile blocker(home.file("导出"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingMessages messages;
    WorkbookExport excel;
    excel.createFile();
    QVERIFY(!excel.fileCreated());
    excel.setOpenWhenFinished(true);
    excel.exportDataSet(sample());
    QVERIFY(desktop.requests.isEmpty());
    // Said once, with the cause.
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QStringLiteral("无法在“导出”文件夹中写入工作簿：路径中有一项不是文件夹")),
             qPrintable(messages.last()));
}

// A workbook the disk refuses is reported with its cause and leaves no file
// (before, a full disk left an empty .xlsx and said nothing).
void TestExcel::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("said");
    QTest::newRow("disk full while the library writes")
        << "full device" << "导出工作簿失败：磁盘已满。\n没有写完的文件已删除。";
    QTest::newRow("flush fails") << "fsync" << "导出工作簿失败：磁盘读写出错。\n没有写完的文件已删除。";
    QTest::newRow("file refused") << "open" << "无法在“导出”文件夹中写入工作簿：没有权限。";
}

void TestExcel::failedWriteLeavesNothing()
{
    QFETCH(QString, step);
    QFETCH(QString, said);
    if (step == QLatin1String("full device") && !QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    TestHome home;
    RecordingDesktop desktop;
    RecordingMessages messages;
    {
        FaultyFileCalls fault(step);
        WorkbookExport excel;
        excel.createFile();
        excel.setOpenWhenFinished(true);
        excel.titleLines = {"商品清单"};
        excel.exportDataSet(sample());
        QVERIFY(FaultyFileCalls::struck());
        QVERIFY(excel.filePath().isEmpty());
    }
    QCOMPARE(messages.texts(), QStringList{said});
    QVERIFY(desktop.requests.isEmpty());
    QCOMPARE(QDir(home.file("导出")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

    // The next export, on a disk with room again, is written and opened.
    messages.clear();
    WorkbookExport next;
    next.createFile();
    next.setOpenWhenFinished(true);
    next.exportDataSet(sample());
    QVERIFY(QFileInfo(next.filePath()).size() > 0);
    QCOMPARE(desktop.requests, QStringList{"open " + next.filePath()});
    QVERIFY(messages.entries().isEmpty());
}

void TestExcel::noSpreadsheetProgramNamesTheFile()
{
    TestHome home;
    RecordingDesktop desktop;
    RecordingMessages messages;
    desktop.documentsOpen = false;
    WorkbookExport excel;
    excel.createFile();
    excel.setOpenWhenFinished(true);
    excel.titleLines = {"商品清单"};
    excel.exportDataSet(sample());
    QCOMPARE(desktop.requests, QStringList({"open " + excel.filePath()}));
    QVERIFY(QFile::exists(excel.filePath()));
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QDir::toNativeSeparators(excel.filePath())), qPrintable(messages.last()));

    // Opened by the desktop: nothing to say.
    messages.clear();
    desktop.documentsOpen = true;
    WorkbookExport opened;
    opened.createFile();
    opened.setOpenWhenFinished(true);
    opened.exportDataSet(sample());
    QVERIFY(messages.entries().isEmpty());
}

QTEST_MAIN(TestExcel)
#include "tst_excel.moc"
