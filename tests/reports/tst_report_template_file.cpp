// The template file: JSON round trip, refusal of bad files, safe saving.
#include "EnglishWords.h"
#include "FileBytes.h"
#include "ReportNames.h"
#include "ReportPageBounds.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "ReportTestKit.h"
#include "TestHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace ReportTestKit;

// A Qt Test case whose private slots QTest runs one after another; each slot with a _data
// companion runs once per row that companion adds, and reads the row's columns by name through
// QFETCH.
class ReportTemplateFileTest : public QObject
{
    Q_OBJECT
private slots:
    void everyPropertyRoundTrips();
    void badFilesAreRefusedAndLeftAsTheyWere_data();
    void badFilesAreRefusedAndLeftAsTheyWere();
    void fontSizesAtTheBoundsLoad();
    void hostileSizesAreRefusedByName_data();
    void hostileSizesAreRefusedByName();
    void sizesAtTheBoundsLoad_data();
    void sizesAtTheBoundsLoad();
    void defaultTemplatesLieWithinTheBounds_data();
    void defaultTemplatesLieWithinTheBounds();
    void earlierTemplateLoadsUnchanged();
    void missingFileIsReportedWithItsName();
    void onlyARegularFileOfBoundedSizeIsRead_data();
    void onlyARegularFileOfBoundedSizeIsRead();
    void saveFollowsLinksAndKeepsTheMode();
    void failedSaveKeepsTheOldFile();
};

namespace {

// Builds a two-page template that sets a non-default value for as many properties as it can reach.
// It has a text with font, alignment, frame, wrap, format, padding and fill, plus a line, a
// rectangle, an image and a QR barcode. A detail band is linked to its master by field, a group
// header has an expression and starts a new page, and the first page is landscape A5 with a left
// margin. A round trip compared with == therefore catches any of these that the writer drops or
// the reader misreads.
ReportTemplate everything()
{
    // The expression mixes CJK characters with escaped double quotes inside brackets, so the JSON
    // writer has to escape and encode both for the text to come back equal.
    ReportObject t = text("Memo1", "合计：[Sum(RMDBDataSet1.\"合计\")]", 1.5, 30.25, 6);
    t.font = {"SimSun", 10.5, true, true, true};
    t.alignment = Qt::AlignRight | Qt::AlignBottom;
    t.frame = {true, false, true, true, 0.5};
    t.wordWrap = true;
    t.autoHeight = true;
    t.displayFormat = "#,##0.00";
    t.padding = 1;
    t.fillColor = "#eeeeee";
    ReportObject line;
    line.type = ReportObjectType::Line;
    line.name = "Line1";
    line.width = 190;
    line.height = 0;
    line.lineWidth = 0.4;
    ReportObject rect;
    rect.type = ReportObjectType::Rectangle;
    rect.name = "Rect1";
    rect.fillColor = "#ff0000";
    ReportObject image;
    image.type = ReportObjectType::Image;
    image.name = "Logo";
    // The explicit length makes the array hold exactly the 13 bytes written in the literal; this
    // test only compares them after the round trip and never draws them.
    image.imageData = QByteArray("\x89PNG\r\n\x1a\n fake", 13);
    image.keepAspect = false;
    ReportObject qr;
    qr.type = ReportObjectType::Barcode;
    qr.name = "Code";
    qr.text = "[RMDBDataSet1.\"商品编码\"]";
    qr.barcodeType = ReportBarcodeType::QrCode;
    qr.showBarcodeText = false;
    ReportBand detail = band(ReportBandKind::DetailData, 5, {t});
    detail.dataSet = "RMDBDataSet2";
    detail.masterField = "客户";
    detail.detailField = "客户";
    ReportBand group = band(ReportBandKind::GroupHeader, 7, {line, rect});
    group.groupExpression = "[RMDBDataSet1.\"客户\"]";
    group.startNewPage = true;
    detail.reprintOnNewPage = true;
    // Band order is title, group header, master data, detail; the same order must come back from
    // fromJson for == to hold.
    ReportTemplate report = page({band(ReportBandKind::ReportTitle, 20, {image, qr}), group,
                                  band(ReportBandKind::MasterData, 6), detail});
    report.pages[0].landscape = true;
    report.pages[0].paperName = "A5";
    report.pages[0].paperWidth = 148;
    report.pages[0].paperHeight = 210;
    report.pages[0].marginLeft = 12.5;
    // page() makes a one-page template, and its only page is taken and appended, so the second
    // page holds nothing but a page footer.
    report.pages << page({band(ReportBandKind::PageFooter, 8)}).pages.first();
    return report;
}

// One page as a file holds it: paper, orientation, margins, a page header of
// bandHeight mm holding a small label and the object given.
QByteArray sizedPage(const QString &paper, const QString &band, const QString &object)
{
    // Each %n slot takes comma-joined JSON members without braces, so callers pass fragments such
    // as "height": 10. The text object comes first in the band and the line second, which is why
    // refusals name the line as the band's second object.
    return QStringLiteral(
               R"({"kavantoReport": 1, "pages": [{%1, "bands": [{"kind": "pageHeader", "name": "PageHeader1", %2,
        "objects": [{"type": "text", "name": "Memo1", "x": 0, "y": 0, "width": 10, "height": 5},
                    {"type": "line", "name": "Line1", %3}]}]}]})")
        .arg(paper, band, object)
        .toUtf8();
}

// A4 with 10 mm margins leaves 190 x 277 mm between the margins; the band limits 277 and 190
// expected in the rows below come from these figures.
const QString kA4 = QStringLiteral(R"("width": 210, "height": 297, "margins": [10, 10, 10, 10])");
// Appends one more member to the A4 members, so the same paper is turned without restating its
// size.
const QString kA4Landscape = kA4 + QStringLiteral(R"(, "landscape": true)");
const QString kLowBand = QStringLiteral(R"("height": 10)");
// A zero-height line that lies inside every bound, so in each row only the field under test is out
// of range.
const QString kSmallObject = QStringLiteral(R"("x": 0, "y": 0, "width": 20, "height": 0)");
}

void ReportTemplateFileTest::everyPropertyRoundTrips()
{
    const ReportTemplate report = everything();
    QString error;
    // toJson feeds fromJson directly; fromJson fills error on failure, and QVERIFY2 prints that
    // error.
    const std::optional<ReportTemplate> back = ReportTemplateFile::fromJson(ReportTemplateFile::toJson(report), &error);
    QVERIFY2(back, qPrintable(error));
    QVERIFY(*back == report);
    // Dragged positions are stored to the thousandth of a millimetre.
    ReportTemplate dragged = report;
    // A drag leaves binary noise such as 12.300000000000001; the writer rounds to the thousandth
    // and stores "x": 12.3. The comma in the searched text shows that no further digits follow.
    dragged.pages[0].bands[0].objects[0].x = 12.300000000000001;
    QVERIFY(ReportTemplateFile::toJson(dragged).contains("\"x\": 12.3,"));
}

// Each row is the bytes written to the file and a fragment that the refusal message must contain.
void ReportTemplateFileTest::badFilesAreRefusedAndLeftAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not json") << QByteArray("{\"kavantoReport\": 1,\n\"pages\": [\n}") << "第 3 行";
    // Bytes that are not JSON at all fail at their first line.
    QTest::newRow("another program's file") << QByteArray("ITSF\x03\x00\x00\x00", 8) << "第 1 行";
    // Valid JSON without the kavantoReport key is refused as not being one of this program's
    // templates, before its pages are looked at.
    QTest::newRow("json of something else") << QByteArray("{\"pages\": []}") << "不是本程序的报表模板";
    QTest::newRow("no pages") << QByteArray("{\"kavantoReport\": 1, \"pages\": []}") << "没有页";
    QTest::newRow("unknown band") << QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "bands": [{"kind": "columnHeader", "height": 5}]}]})") << "第 1 页第 1 个区：未知的区类型“columnHeader”";
    QTest::newRow("two master bands") << QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "bands": [{"kind": "masterData", "height": 5}, {"kind": "masterData", "height": 5}]}]})")
                                      << "一页只能有一个“主数据”区";
    QTest::newRow("text for a number") << QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "bands": [{"kind": "masterData", "height": 5, "objects": [{"type": "text", "name": "Memo1", "x": "1", "y": 0,
        "width": 10, "height": 5}]}]}]})") << "第 1 页第 1 个区第 1 个对象：“x”不是数字";
    // Left and right margins of 110 + 110 = 220 mm exceed the 210 mm width.
    QTest::newRow("margins over the paper") << QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "margins": [110, 0, 110, 0], "bands": []}]})") << "页边距大于纸张";
    // A masterField without a detailField is refused; the two must be filled in together.
    QTest::newRow("half a link") << QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "bands": [{"kind": "detailData", "height": 5, "masterField": "客户"}]}]})") << "主字段和明细字段须同时填写";
    // A size past an int's pixels printed the title at 1 px; one below a point is no print.
    const auto sized = [](const char *size) {
        // Builds a report title with two texts, the second named mcaption with the given raw JSON
        // size, so each refusal names object 2 by its name.
        return QByteArray(R"({"kavantoReport": 1, "pages": [{"width": 210, "height": 297,
        "bands": [{"kind": "reportTitle", "height": 12, "objects": [{"type": "text", "name": "Memo1", "x": 0, "y": 0,
        "width": 10, "height": 5}, {"type": "text", "name": "mcaption", "x": 0, "y": 5, "width": 190, "height": 7,
        "font": {"family": "SimSun", "size": )") + size + "}}]}]}]}";
    };
    QTest::newRow("font size past an int") << sized("6.2e7") << "第 1 页第 1 个区第 2 个对象“mcaption”：字号";
    // 1000.5 lies just above the 1000-point top and 0.5 just below the 1-point bottom, so both
    // ends are checked as inclusive from outside.
    QTest::newRow("font size just over the largest") << sized("1000.5") << "“mcaption”：字号 1000.5 超出范围（1–1000 磅）";
    QTest::newRow("font size under a point") << sized("0.5") << "“mcaption”：字号 0.5 超出范围";
}

namespace {
// Writes the content to a fresh temporary file and loads it. The load must give no report, must
// not flag the file as missing, and must name the file and the reason. englishWords, told to
// ignore the path and the bare name, must find nothing in the message. Last, the bytes are
// compared, so a refused file is never rewritten.
void expectRefusedAndLeftAsItWas(const QByteArray &content, const QString &reason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("XSDJ.chm");
    QVERIFY(writeFileBytes(path, content));
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(path);
    QVERIFY(!loaded.report);
    QVERIFY(!loaded.missing);
    QVERIFY2(loaded.error.contains("XSDJ.chm"), qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(reason), qPrintable(loaded.error));
    QVERIFY2(englishWords(loaded.error, {path, QStringLiteral("XSDJ.chm")}).isEmpty(), qPrintable(loaded.error));
    QCOMPARE(fileBytes(path), content);
}
}

void ReportTemplateFileTest::badFilesAreRefusedAndLeftAsTheyWere()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    expectRefusedAndLeftAsItWas(content, reason);
}

void ReportTemplateFileTest::fontSizesAtTheBoundsLoad()
{
    // Both bounds and a middle size must load back with exactly the size set, which shows the
    // bounds are inclusive from inside.
    for (const double size : {ReportFont::kSmallestPointSize, 72.0, ReportFont::kLargestPointSize}) {
        ReportObject t = text("mcaption", "商品销售单");
        t.font.pointSize = size;
        QString error;
        const auto back = ReportTemplateFile::fromJson(
            ReportTemplateFile::toJson(page({band(ReportBandKind::ReportTitle, 10, {t})})), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->findObject("mcaption")->font.pointSize, size);
    }
}

void ReportTemplateFileTest::hostileSizesAreRefusedByName_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Zero margins keep the margins from adding a fault of their own, so only the width or height
    // under test is out of range.
    const auto paper = [](const char *width, const char *height) {
        return QStringLiteral(R"("width": %1, "height": %2, "margins": [0, 0, 0, 0])").arg(width, height);
    };
    // A page of a kilometre printed one blank page, one of a micrometre only page numbers.
    QTest::newRow("paper a kilometre wide")
        << sizedPage(paper("1e9", "297"), kLowBand, kSmallObject) << "第 1 页：纸张宽度 1e+09 超出范围（10–3000 毫米）";
    // The message prints numbers in shortest form, so 1e9 above appears as 1e+09 while 0.001 stays
    // as written.
    QTest::newRow("paper a micrometre high") << sizedPage(paper("210", "0.001"), kLowBand, kSmallObject)
                                             << "第 1 页：纸张高度 0.001 超出范围（10–3000 毫米）";
    // 9.99 and 3000.01 sit just past 10 and 3000, the ends of the range the message quotes.
    QTest::newRow("paper just under the smallest")
        << sizedPage(paper("9.99", "297"), kLowBand, kSmallObject) << "第 1 页：纸张宽度 9.99 超出范围";
    QTest::newRow("paper just over the largest")
        << sizedPage(paper("210", "3000.01"), kLowBand, kSmallObject) << "第 1 页：纸张高度 3000.01 超出范围";
    // 277 mm between the margins of A4, 190 of A4 turned landscape.
    QTest::newRow("band taller than the page") << sizedPage(kA4, R"("height": 277.5)", kSmallObject)
                                               << "第 1 页第 1 个区“PageHeader1”：高度 277.5 超出范围（0–277 毫米";
    // Turned A4 is 297 x 210, and 210 less the 10 mm top and bottom margins gives the 190 mm limit
    // quoted.
    QTest::newRow("band taller than the page turned") << sizedPage(kA4Landscape, R"("height": 200)", kSmallObject)
                                                      << "第 1 页第 1 个区“PageHeader1”：高度 200 超出范围（0–190 毫米";
    // A band height of 1e6 is likewise printed as 1e+06 in the refusal.
    QTest::newRow("band of a kilometre") << sizedPage(kA4, R"("height": 1e6)", kSmallObject)
                                         << "“PageHeader1”：高度 1e+06 超出范围";
    // An object off its paper or larger than it vanished from the print.
    const auto object = [](const char *x, const char *y, const char *width, const char *height) {
        return QStringLiteral(R"("x": %1, "y": %2, "width": %3, "height": %4)").arg(x, y, width, height);
    };
    // On A4 with 10 mm margins, a position may run to 287 and a size to 297: positions stop 10 mm
    // inside the side that sizes may reach.
    QTest::newRow("object far to the right")
        << sizedPage(kA4, kLowBand, object("1e12", "0", "20", "0"))
        << "第 1 页第 1 个区第 2 个对象“Line1”：位置 x 1e+12 超出范围（0–287 毫米）";
    QTest::newRow("object far down") << sizedPage(kA4, kLowBand, object("0", "1e12", "20", "0"))
                                     << "第 1 页第 1 个区第 2 个对象“Line1”：位置 y 1e+12 超出范围（0–287 毫米）";
    QTest::newRow("object a kilometre wide") << sizedPage(kA4, kLowBand, object("0", "0", "1e12", "0"))
                                             << "第 1 页第 1 个区第 2 个对象“Line1”：宽度 1e+12 超出范围（0–297 毫米）";
    QTest::newRow("object a kilometre high") << sizedPage(kA4, kLowBand, object("0", "0", "20", "1e12"))
                                             << "第 1 页第 1 个区第 2 个对象“Line1”：高度 1e+12 超出范围（0–297 毫米）";
    // Across, the paper counts at its longer side; down, at its own height.
    QTest::newRow("object starting past the longer side")
        << sizedPage(kA4, kLowBand, object("287.5", "0", "1", "0")) << "“Line1”：位置 x 287.5 超出范围（0–287 毫米）";
    // Turned A4 is 210 high, so positions down stop at 200 and heights at 210, while across still
    // counts at the longer side of 297.
    QTest::newRow("object starting below the turned paper")
        << sizedPage(kA4Landscape, kLowBand, object("0", "200.5", "1", "0"))
        << "“Line1”：位置 y 200.5 超出范围（0–200 毫米）";
    QTest::newRow("object higher than the turned paper")
        << sizedPage(kA4Landscape, kLowBand, object("0", "0", "1", "210.5"))
        << "“Line1”：高度 210.5 超出范围（0–210 毫米）";
}

// Sizes no print can show are refused when the template is read, naming the
// page, band or object, and the file is left as it was.
void ReportTemplateFileTest::hostileSizesAreRefusedByName()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    expectRefusedAndLeftAsItWas(content, reason);
}

// lineWidth is the width Line1 must have after loading; it shows that values at a bound are kept
// as written, not clamped.
void ReportTemplateFileTest::sizesAtTheBoundsLoad_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("lineWidth");
    // On 10 x 10 paper with zero margins, the band fills the height and the line sits at x and y
    // 10 with size 10, each at its limit.
    QTest::newRow("smallest paper, band and line filling it")
        << sizedPage(R"("width": 10, "height": 10, "margins": [0, 0, 0, 0])", R"("height": 10)",
                     R"("x": 10, "y": 10, "width": 10, "height": 10)")
        << 10.0;
    // With 10 mm margins on 3000 mm paper, positions reach 2990, sizes 3000 and the band 2980
    // (3000 less two margins).
    QTest::newRow("largest paper") << sizedPage(R"("width": 3000, "height": 3000, "margins": [10, 10, 10, 10])",
                                                R"("height": 2980)",
                                                R"("x": 2990, "y": 2990, "width": 3000, "height": 3000)")
                                   << 3000.0;
    // A landscape list set to portrait keeps its columns past the narrower paper (ReportPageFit scales them).
    QTest::newRow("landscape row on portrait paper")
        << sizedPage(kA4, R"("height": 277)", R"("x": 200, "y": 0, "width": 77, "height": 0)") << 77.0;
    // Tenths such as 10.1 and 9.9 are not exact in binary. Two of them summed may land a hair
    // above or below 20, and a band of 277 (297 less 20) must still be taken as fitting.
    const QString tenths = QStringLiteral(R"("width": 210, "height": 297, "margins": [10.1, 10.1, 9.9, 9.9])");
    QTest::newRow("band as high as the page between margins in tenths")
        << sizedPage(tenths, R"("height": 277)", kSmallObject) << 20.0;
}

void ReportTemplateFileTest::sizesAtTheBoundsLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(double, lineWidth);
    QString error;
    // Besides loading, the page must pass ReportPageBounds::firstFault, so the reader and the
    // bounds check agree at every limit.
    const std::optional<ReportTemplate> report = ReportTemplateFile::fromJson(content, &error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->findObject("Line1")->width, lineWidth);
    QVERIFY(ReportPageBounds::firstFault(report->pages.first()).isEmpty());
}

void ReportTemplateFileTest::defaultTemplatesLieWithinTheBounds_data()
{
    QTest::addColumn<QString>("name");
    // One row per installed template name, so a template added to ReportNames is checked without a
    // change here.
    for (const QString &name : ReportNames::templateFiles())
        QTest::newRow(qPrintable(name)) << name;
}

// The templates the program installs read under the bounds, and the
// designer's boxes (to a tenth of a millimetre) hold every size they have.
void ReportTemplateFileTest::defaultTemplatesLieWithinTheBounds()
{
    QFETCH(QString, name);
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(
        ReportTemplateInstaller::defaultTemplate(name));
    QVERIFY2(loaded.report, qPrintable(loaded.error));
    for (const ReportPage &page : loaded.report->pages) {
        QVERIFY(ReportPageBounds::firstFault(page).isEmpty());
        // designLimits gives the largest band height the designer accepts. bounded(page, o) == o
        // means clamping an object to the page changes nothing.
        const ReportPageBounds::DesignLimits limits = ReportPageBounds::designLimits(page);
        for (const ReportBand &band : page.bands) {
            QVERIFY2(band.height <= limits.bandHeight, qPrintable(band.name));
            for (const ReportObject &o : band.objects)
                QVERIFY2(ReportPageBounds::bounded(page, o) == o, qPrintable(o.name));
        }
    }
}

// A customer profit template as an earlier version installed it: no band
// carries the new property, and it reads and writes back as it was.
void ReportTemplateFileTest::earlierTemplateLoadsUnchanged()
{
    const QString path = fixturePath("earlier-defaults/KHLR.chm");
    const QByteArray bytes = fileBytes(path);
    // The fixture must be present and lack the key, or the checks below would pass without testing
    // the older form.
    QVERIFY(!bytes.isEmpty() && !bytes.contains("reprintOnNewPage"));
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(path);
    QVERIFY2(loaded.report, qPrintable(loaded.error));
    for (const ReportBand &b : loaded.report->pages.first().bands)
        QVERIFY2(!b.reprintOnNewPage, qPrintable(b.name));
    // The fixture has a detail header band, so a kind added to the format must not hide the older
    // ones.
    QVERIFY(loaded.report->pages.first().band(ReportBandKind::DetailHeader));
    const QByteArray saved = ReportTemplateFile::toJson(*loaded.report);
    QVERIFY(!saved.contains("reprintOnNewPage"));
    QString error;
    // Writing and reading back must give an equal template, so no default is introduced by the
    // round trip.
    QVERIFY(*ReportTemplateFile::fromJson(saved, &error) == *loaded.report);
    // Read in the raw: the same bands, objects and texts the file holds.
    const QJsonArray bands = QJsonDocument::fromJson(bytes)["pages"][0]["bands"].toArray();
    // QJsonValue's operator[] yields an undefined value for a missing key, so a missing name or
    // text in the raw file shows up as an empty string here, not a crash.
    QCOMPARE(loaded.report->pages.first().bands.size(), bands.size());
    for (int i = 0; i < bands.size(); ++i) {
        const ReportBand &b = loaded.report->pages.first().bands.at(i);
        QCOMPARE(b.name, bands.at(i)["name"].toString());
        QCOMPARE(b.objects.size(), bands.at(i)["objects"].toArray().size());
        for (int k = 0; k < b.objects.size(); ++k)
            QCOMPARE(b.objects.at(k).text, bands.at(i)["objects"][k]["text"].toString());
    }
    // Loading and saving to memory never touched the fixture file.
    QCOMPARE(fileBytes(path), bytes);
}

void ReportTemplateFileTest::missingFileIsReportedWithItsName()
{
    QTemporaryDir dir;
    // The directory exists but holds no such file, so load must mark the result as missing and
    // name the file.
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(dir.filePath("KHQK.chm"));
    QVERIFY(loaded.missing);
    QVERIFY(loaded.error.contains("KHQK.chm"));
}

void ReportTemplateFileTest::saveFollowsLinksAndKeepsTheMode()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("books");
    const QString target = dir.filePath("books/XSDJ.chm");
    const QString link = dir.filePath("XSDJ.chm");
    QVERIFY(writeFileBytes(target, "old"));
    // Owner read and write plus group read is mode 0640, which the save must keep.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The link sits in the top directory and points into books, so the save must write through the
    // link to the real file.
    QVERIFY(QFile::link(target, link));
    QString error;
    QVERIFY2(ReportTemplateFile::save(everything(), link, &error), qPrintable(error));
    // The link itself must survive; replacing it with a plain file would lose the shared target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(target), ReportTemplateFile::toJson(everything()));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    // Hidden entries are listed too, so a scratch file left beside the target would show here.
    QCOMPARE(QDir(dir.filePath("books")).entryList(QDir::Files | QDir::Hidden), QStringList{"XSDJ.chm"});

    // A new file is private to the user.
    const QString fresh = dir.filePath("new.chm");
    QVERIFY(ReportTemplateFile::save(everything(), fresh, &error));
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // A file made by save is created with mode 0600.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // std::optional compared with a value is false when empty, so this also checks that the load
    // succeeded.
    QVERIFY(ReportTemplateFile::load(fresh).report == everything());
}

void ReportTemplateFileTest::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    // A link into a folder that does not exist: the scratch file cannot be made beside the target.
    const QString link = dir.filePath("CGDJ.chm");
    // The link dangles, since the gone folder is never made.
    QVERIFY(QFile::link(dir.filePath("gone/CGDJ.chm"), link));
    QString error;
    QVERIFY(!ReportTemplateFile::save(everything(), link, &error));
    QVERIFY(error.contains("CGDJ.chm"));
    QVERIFY(QFileInfo(link).isSymLink());

    // A folder in place of the file: the rename fails and the folder stays.
    const QString folder = dir.filePath("KHLR.chm");
    // The folder is given a child so it is not empty, and the check below can show it was left
    // whole.
    QVERIFY(QDir().mkpath(folder + "/inside"));
    QVERIFY(!ReportTemplateFile::save(everything(), folder, &error));
    QVERIFY(QFileInfo(folder + "/inside").isDir());
    // No plain or hidden file may be left in the directory, so the scratch file made for the
    // failed save was removed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ReportTemplateFileTest::onlyARegularFileOfBoundedSizeIsRead_data()
{
    // found picks what stands at the path, says is the text the refusal must hold, and setAside
    // tells whether load moves the entry to "<name>.not-a-file".
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("setAside");
    QTest::newRow("named pipe") << "fifo" << "不是普通文件" << true;
    QTest::newRow("link to an endless device") << "link to /dev/zero" << "不是普通文件" << true;
    QTest::newRow("folder") << "folder" << "不是普通文件" << true;
    QTest::newRow("file over the size a template may have") << "huge" << "超过 100 MB" << false;
}

// A template is read whole: a pipe or a device never hangs or floods the
// program, and an oversize file is refused by name, unread and unchanged. What
// is not a file at all (or a link to such) is moved aside by its name, so the
// next start can put the default template in its place.
void ReportTemplateFileTest::onlyARegularFileOfBoundedSizeIsRead()
{
    QFETCH(QString, found);
    QFETCH(QString, says);
    QFETCH(bool, setAside);
    QTemporaryDir dir;
    const QString path = dir.filePath("XSDJ.chm");
    // The native encoding of the path is needed for the POSIX calls below.
    const QByteArray native = QFile::encodeName(path);
    if (found == QLatin1String("fifo")) {
        // Opening a FIFO for reading with blocking I/O waits for a writer, so this row hangs
        // unless load checks the type before opening.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (found == QLatin1String("link to /dev/zero")) {
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    } else if (found == QLatin1String("folder")) {
        QCOMPARE(::mkdir(native.constData(), 0700), 0);
    } else {
        QVERIFY(writeFileBytes(path, "{\"kavantoReport\": 1, \"pages\": ["));
        // Growing the file to one byte past kMaxFileSize puts it just over the limit, and load
        // must refuse it unread.
        QVERIFY(QFile::resize(path, ReportTemplateFile::kMaxFileSize + 1));
    }
    struct stat before;
    // lstat describes the entry itself, not what a link points to, so the link row records the
    // link rather than the device.
    QCOMPARE(::lstat(native.constData(), &before), 0);

    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(path);
    QVERIFY(!loaded.report);
    QVERIFY(!loaded.missing);
    QVERIFY2(loaded.error.contains("XSDJ.chm"), qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(says), qPrintable(loaded.error));
    struct stat after;
    if (setAside) {
        QVERIFY(loaded.error.contains("XSDJ.chm.not-a-file"));
        // The original name is gone and the set-aside name exists.
        QCOMPARE(::lstat(native.constData(), &after), -1);
        QCOMPARE(::lstat(QFile::encodeName(path + ".not-a-file").constData(), &after), 0);
    } else {
        QCOMPARE(::lstat(native.constData(), &after), 0);
        QCOMPARE(after.st_size, before.st_size);
        // Size and modification nanoseconds unchanged show nothing wrote to the oversize file.
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    // The same inode and mode before and after show that a set-aside entry was renamed, not copied
    // or recreated.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

QTEST_MAIN(ReportTemplateFileTest)
#include "tst_report_template_file.moc"
