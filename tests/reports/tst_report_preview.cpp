// The print preview window over a real template and fixture.
#include "PrivateFiles.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "ReportFixture.h"
#include "ReportHost.h"
#include "ReportPageView.h"
#include "ReportPreviewWindow.h"
#include "ReportTemplateInstaller.h"
#include "TestHome.h"
#include "WorkbookSheet.h"
#include "ui_ReportPreviewWindow.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Test fixture for the preview window: init gives each test a fresh TestHome and ReportHost, and
// cleanup drops them, so no page setup or template change carries over from one test to the next.
class ReportPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesThroughWithButtonsAndKeys();
    void zoomsToFitAndToPercentages();
    void savesAsPdf();
    void printsThePageRangeAsOftenAsAsked();
    void savedAndPrintedFilesAreTheUsersAlone_data();
    void savedAndPrintedFilesAreTheUsersAlone();
    void savesTheRowsAndTotalsAsAWorkbook();
    void masterDetailWorkbookKeepsTypesAndDetailHeadings();
    void portraitPaperKeepsOrNamesEveryColumn();
    void pageSetupLaysTheReportOutAgain();
    void designThenPreviewsTheChangedTemplate();

private:
    // Loads the named fixture, applies it to the host, prepares the report and shows a preview
    // window over the result. It returns null on any failed step, so each test's QVERIFY(window)
    // stops it early.
    std::unique_ptr<ReportPreviewWindow> open(const QString &templateName);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ReportHost> m_host;
};

namespace {

// Counts page objects in the file's raw bytes. The [^s] keeps the "/Pages" tree node out of the
// count. Latin-1 maps every byte to one character, so binary streams cannot break the text
// conversion. An unreadable file gives -1, which never equals an expected count.
qsizetype pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]"));
}

// Stands in for the designer: changes the title the way a user would, saves nothing.
class RetitlingViewer : public ReportViewer
{
public:
    // Does nothing, so a test that routes design through this viewer never opens a second preview
    // window.
    void showPreview(ReportHost &, std::shared_ptr<const PreparedReport>) override {}
    // Works on a copy of the host's template and hands the edited copy back through adoptTemplate,
    // which is what the preview must pick up.
    void openDesigner(ReportHost &host) override
    {
        ReportTemplate changed = host.reportTemplate();
        // As the designer takes a typed text: the template's own, in place of the print's.
        ReportObject *caption = changed.findObject("mcaption");
        caption->text = "改过的标题";
        caption->printText.reset();
        host.adoptTemplate(changed);
    }
};

}

void ReportPreviewTest::init()
{
    m_home = std::make_unique<TestHome>();
    m_host = std::make_unique<ReportHost>();
    ReportTemplateInstaller::installMissing();
}

void ReportPreviewTest::cleanup()
{
    // Reset in the reverse order of creation, so the host goes before the home it was made in.
    m_host.reset();
    m_home.reset();
}

std::unique_ptr<ReportPreviewWindow> ReportPreviewTest::open(const QString &templateName)
{
    QString error;
    const std::optional<ReportFixture> fixture = ReportFixture::load(fixturePath(templateName + ".json"), &error);
    if (!fixture || !fixture->applyTo(*m_host))
        return nullptr;
    const ReportPrepareResult r = m_host->prepare();
    if (!r.ok())
        return nullptr;
    auto window = std::make_unique<ReportPreviewWindow>(*m_host, m_host->reportTemplate(), r.report, true);
    // A fixed size makes the fit-to-width measurements in the zoom test repeatable.
    window->resize(1000, 700);
    window->show();
    // Viewport sizes are only real once the window is exposed, and the zoom checks depend on them.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void ReportPreviewTest::pagesThroughWithButtonsAndKeys()
{
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    Ui::ReportPreviewWindow &ui = window->form();
    ReportPageView *view = window->pageView();
    // The xsbb fixture lays out to three pages.
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(view->currentPage(), 0);
    QCOMPARE(ui.pageCountLabel->text(), QStringLiteral("/ 3"));
    QVERIFY(!ui.previousButton->isEnabled());
    QTest::mouseClick(ui.nextButton, Qt::LeftButton);
    QCOMPARE(view->currentPage(), 1);
    // The spin box counts from 1 while currentPage counts from 0, so page index 1 shows as 2.
    QCOMPARE(ui.pageSpin->value(), 2);
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->currentPage(), 2);
    QVERIFY(!ui.nextButton->isEnabled());
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->currentPage(), 0);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentPage(), 2);
    ui.pageSpin->setValue(2);
    // Going the other way, spin value 2 selects page index 1.
    QCOMPARE(view->currentPage(), 1);
    QVERIFY(ui.statusLabel->text().startsWith(QStringLiteral("第 2 页，共 3 页")));
}

void ReportPreviewTest::zoomsToFitAndToPercentages()
{
    const auto window = open("XSDJ.chm");
    QVERIFY(window);
    ReportPageView *view = window->pageView();
    QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::FitWidth);
    const QRect fitted = view->pageRect(0);
    // Fit-to-width leaves 32 pixels of the viewport around the page, with 2 pixels of slack for
    // rounding.
    QVERIFY(qAbs(fitted.width() - (view->viewport()->width() - 32)) <= 2);
    window->form().zoomCombo->setCurrentText("100%");
    // setCurrentText does not emit activated, so the signal is emitted here by hand to make the
    // window apply the typed percentage.
    window->form().zoomCombo->activated(4);
    QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::Percent);
    QCOMPARE(qRound(view->zoomPercent()), 100);
    // At 100 % the half-A4 paper is its real size: 210 mm wide.
    QVERIFY(qAbs(view->pageRect(0).width() - 210 / 25.4 * view->logicalDpiX()) <= 1);
    view->zoomIn();
    // One zoom step up from 100 % lands on 125 %.
    QCOMPARE(qRound(view->zoomPercent()), 125);
    view->setZoom(ReportPageView::ZoomMode::FitPage);
    QVERIFY(view->pageRect(0).height() <= view->viewport()->height());
}

void ReportPreviewTest::savesAsPdf()
{
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    QTemporaryDir dir;
    QVERIFY(window->saveAsPdf(dir.filePath("xsbb.pdf")));
    QCOMPARE(pdfPages(dir.filePath("xsbb.pdf")), 3);
}

void ReportPreviewTest::printsThePageRangeAsOftenAsAsked()
{
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3 of three, twice. A printer that makes its own copies writes those 2 pages once;
    // otherwise the window repeats the range, giving 4 pages.
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    QVERIFY(window->printTo(printer));
    QCOMPARE(pdfPages(dir.filePath("printed.pdf")), printer.supportsMultipleCopies() ? 2 : 4);
}

void ReportPreviewTest::savedAndPrintedFilesAreTheUsersAlone_data()
{
    // Each row runs the same permission check through one of the two ways a PDF is written.
    QTest::addColumn<bool>("printed");
    QTest::newRow("saved as PDF") << false;
    QTest::newRow("printed to a file") << true;
}

// Under the usual umask (022) Qt's writers make 0644 files; the mask the
// program sets first thing makes them 0600, as every file of ours is.
void ReportPreviewTest::savedAndPrintedFilesAreTheUsersAlone()
{
    QFETCH(bool, printed);
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = dir.filePath("xsbb.pdf");
    // A known 022 baseline proves that the narrowing, not the test runner's own mask, produces the
    // permissions. The old mask is kept so it can be put back.
    const mode_t usual = ::umask(022);
    PrivateFiles::narrowCreationMask();
    bool written = false;
    if (printed) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        written = window->printTo(printer);
    } else {
        written = window->saveAsPdf(path);
    }
    ::umask(usual);
    // Checked only after the old mask is restored, since a failing QVERIFY returns at once and
    // would otherwise leave the narrow mask on for later tests.
    QVERIFY(written);
    QCOMPARE(pdfPages(path), 3);
    // Qt reports the owner's rights under both the Owner and the User flags when the current user
    // owns the file, so 0600 reads as these four flags.
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void ReportPreviewTest::savesTheRowsAndTotalsAsAWorkbook()
{
    // Records the request to open the saved file instead of launching anything, so the test can
    // check that exactly one open was asked for.
    RecordingDesktop desktop;
    const auto window = open("cgbb.chm");
    QVERIFY(window);
    // An empty path means the workbook was not written.
    const QString path = window->saveAsWorkbook();
    QVERIFY(!path.isEmpty());
    QCOMPARE(desktop.requests, QStringList{"open " + path});
    QString error;
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    const WorkbookSheet &sheet = *book;
    // Title lines in column B, one empty row, the headings, 30 rows, the totals.
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("星光文具批发部采购进货报表"));
    int headings = 0;
    // Rows and columns count from 1. The scan stops at the first row whose column A holds the
    // heading.
    for (int row = 1; row <= sheet.rowCount() && !headings; ++row)
        if (sheet.cell(row, 1) == QStringLiteral("序号"))
            headings = row;
    QVERIFY(headings > 0);
    QCOMPARE(sheet.cell(headings, 2), QStringLiteral("进货日期"));
    QCOMPARE(sheet.cell(headings + 1, 1), QStringLiteral("1"));
    QCOMPARE(sheet.kind(headings + 1, 7), SheetCell::Number);
    QCOMPARE(sheet.cell(headings + 1, 6), QStringLiteral("6921734900012"));
    QCOMPARE(sheet.kind(headings + 1, 6), SheetCell::Text); // a code stays text
    // The 30 data rows sit at headings + 1 to headings + 30, so the totals row is headings + 31.
    QCOMPARE(sheet.cell(headings + 31, 1), QStringLiteral("合计"));
}

void ReportPreviewTest::masterDetailWorkbookKeepsTypesAndDetailHeadings()
{
    RecordingDesktop desktop;
    const auto window = open("KHLR.chm");
    QVERIFY(window);
    const QString path = window->saveAsWorkbook();
    QVERIFY(!path.isEmpty());
    QString error;
    const std::unique_ptr<WorkbookSheet> book = WorkbookSheet::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    const WorkbookSheet &sheet = *book;
    int headings = 0;
    for (int row = 1; row <= sheet.rowCount() && !headings; ++row)
        if (sheet.cell(row, 1) == QStringLiteral("客户"))
            headings = row;
    QVERIFY(headings > 0);
    QMap<QString, int> column;
    // Maps each heading text to its column across the first 40 columns. QMap::insert keeps the
    // last column if a heading repeats.
    for (int c = 1; c <= 40; ++c)
        if (!sheet.cell(headings, c).isEmpty())
            column.insert(sheet.cell(headings, c), c);
    // The detail columns stand under their own headings, beside the master's.
    for (const char *heading : {"联系电话", "手机", "商品编码", "出货数量", "出货合计", "出货日期"})
        QVERIFY2(column.contains(QString::fromUtf8(heading)), heading);
    // The detail columns come after the master's, so a detail heading has a larger column number
    // than a master one.
    QVERIFY(column.value("出货数量") > column.value("地址"));
    // The first master row, then its first detail row.
    const int master = headings + 1, detail = headings + 2;
    QCOMPARE(sheet.cell(master, column.value("客户")), QStringLiteral("华南贸易"));
    QCOMPARE(sheet.kind(master, column.value("销售金额合计")), SheetCell::Number);
    QCOMPARE(sheet.kind(master, column.value("联系电话")), SheetCell::Text);
    QCOMPARE(sheet.kind(master, column.value("手机")), SheetCell::Text); // 13800138000 is a number of digits, not a figure
    QCOMPARE(sheet.cell(detail, column.value("商品编码")), QStringLiteral("6921734900012"));
    QCOMPARE(sheet.kind(detail, column.value("商品编码")), SheetCell::Text);
    for (const char *number : {"出货数量", "出货单价", "出货合计"})
        QVERIFY2(sheet.kind(detail, column.value(QString::fromUtf8(number))) == SheetCell::Number, number);
    QCOMPARE(sheet.cell(detail, column.value("出货数量")).toDouble(), 1.0);
    // A detail row leaves the master's columns blank.
    QVERIFY(sheet.cell(detail, column.value("联系电话")).isEmpty());
}

void ReportPreviewTest::portraitPaperKeepsOrNamesEveryColumn()
{
    // Captures every message the window shows, so the test can check that a fitting layout raises
    // none.
    RecordingMessages messages;
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    // A4 turned to portrait: the columns are scaled to the 190 mm between the margins.
    ReportPage page = window->reportTemplate().pages.first();
    page.landscape = false;
    QVERIFY(window->applyPageSetup(page));
    const auto report = window->report();
    QVERIFY(report->notFitting.isEmpty());
    QStringList printed;
    for (const PreparedItem &item : report->pages.first().items) {
        // With the 10 mm margins, 210 mm paper ends its printable width at 200 mm. The 0.01 allows
        // for rounding in the scaled rectangles.
        QVERIFY2(item.rect.right() <= 200.01, qPrintable(item.object->name));
        printed << item.text;
    }
    for (const char *heading : {"序号", "出货日期", "商品编码", "已付金额", "欠款金额", "客户", "出货人", "备注"})
        QVERIFY2(printed.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(messages.texts().isEmpty());

    // Paper too narrow to read the columns scaled: the preview names what is not printed.
    page.paperName = "Custom";
    // A custom 120 mm width is too narrow for the scaled columns to be read.
    page.paperWidth = 120;
    page.paperHeight = 297;
    QVERIFY(window->applyPageSetup(page));
    const QStringList cut = window->report()->notFitting;
    QVERIFY(!cut.isEmpty());
    QVERIFY(cut.contains(QStringLiteral("备注")));
    // Columns are cut from the right: the last heading goes and the first stays.
    QVERIFY(!cut.contains(QStringLiteral("序号")));
    // One message lists every cut heading, and the status line names them as well.
    QCOMPARE(messages.texts().size(), 1);
    for (const QString &heading : cut)
        QVERIFY(messages.texts().first().contains(heading));
    QVERIFY(window->form().statusLabel->text().contains(QStringLiteral("备注")));
}

void ReportPreviewTest::pageSetupLaysTheReportOutAgain()
{
    const auto window = open("xsbb.chm");
    QVERIFY(window);
    ReportPage page = window->reportTemplate().pages.first();
    page.marginTop = 60;
    page.paperName = "Custom";
    // The page stays landscape, so the 220 mm width becomes the laid-out height and the 297 mm
    // height becomes the width, as the size check below shows.
    page.paperWidth = 220;
    QVERIFY(window->applyPageSetup(page));
    const auto report = window->report();
    // The 60 mm top margin leaves less room for rows, so the three pages grow to more.
    QVERIFY(report->pageCount() > 3); // less room for rows on every page
    QCOMPARE(report->pages.first().size, QSizeF(297, 220));
    // The first band starts right at the new top margin.
    QCOMPARE(report->pages.first().bands.first().top, 60.0);
    QCOMPARE(window->reportTemplate().pages.first().marginTop, 60.0);

    // Margins that leave less height than the 22 mm title: refused by name, the report as it was.
    RecordingMessages messages;
    // On the 220 mm page height, 100 + 100 mm of margins leave only 20 mm, less than the 22 mm
    // title band needs.
    page.marginTop = page.marginBottom = 100;
    QVERIFY(!window->applyPageSetup(page));
    QVERIFY2(messages.last().contains(QStringLiteral("“ReportTitle1”：高度 22")), qPrintable(messages.last()));
    // The same shared report object: the refused setup prepared nothing new and kept the
    // template's 60 mm margin.
    QCOMPARE(window->report(), report);
    QCOMPARE(window->reportTemplate().pages.first().marginTop, 60.0);
}

void ReportPreviewTest::designThenPreviewsTheChangedTemplate()
{
    RetitlingViewer viewer;
    // The viewer is set globally and cleared right after design, so no later test reaches this
    // stack object after it goes out of scope.
    ReportHost::setViewer(&viewer);
    const auto window = open("XSDJ.chm");
    QVERIFY(window);
    window->design();
    ReportHost::setViewer(nullptr);
    QStringList titles;
    // Exactly one mcaption item must appear on the first page, and it must carry the text the
    // viewer typed.
    for (const PreparedItem &item : window->report()->pages.first().items)
        if (item.object->name == "mcaption")
            titles << item.text;
    QCOMPARE(titles, QStringList{"改过的标题"});
}

QTEST_MAIN(ReportPreviewTest)
#include "tst_report_preview.moc"
