// The fifteen default templates: installed, carrying the objects the prints
// set, and rendering over their fixtures (tests/reports/fixtures) to PDF with
// nothing cut off.
#include "AppPaths.h"
#include "ReportFixture.h"
#include "ReportFormat.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "ReportTestKit.h"
#include "PdfText.h"
#include "ReportTextFit.h"
#include "SteppedTextFit.h"
#include "TestHome.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTestKit;

// A Qt Test case for the installed default templates; every slot that prepares a report first
// makes a TestHome and a ReportHost of its own.
class ReportTemplatesTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTemplateRendersToPdf_data();
    void everyTemplateRendersToPdf();
    void widestFiguresFitEveryBox_data();
    void widestFiguresFitEveryBox();
    void textsSetAsEveryStepMeasuredSetsThem_data();
    void textsSetAsEveryStepMeasuredSetsThem();
    void templatesCarryTheObjectsThePrintsSet_data();
    void templatesCarryTheObjectsThePrintsSet();
    void salesSlipShowsHeaderPartnerTotalsAndDebts();
    void stockLabelsTakeTheirTwoLines();
    void masterDetailReportsHoldEveryDetailRow();
    void continuationPagesNameTheirColumns_data();
    void continuationPagesNameTheirColumns();
    void figuresStayOnOneLine_data();
    void figuresStayOnOneLine();
    void figureTooWideForItsBoxStaysOnOneLine();
};

namespace {

// Loads fixtures/<template>.json and stops the whole run with qFatal if it cannot, since no check
// here means anything without the fixture.
ReportFixture fixtureFor(const QString &templateName)
{
    QString error;
    const std::optional<ReportFixture> f = ReportFixture::load(fixturePath(templateName + ".json"), &error);
    if (!f)
        qFatal("%s", qPrintable(error));
    return *f;
}

// Installs any missing default template before the fixture is applied, so the host finds the file.
// If the fixture cannot be applied, it logs the host's error and returns null. If preparation
// fails, it logs the error and still returns r.report, leaving the caller's QVERIFY to judge.
std::shared_ptr<const PreparedReport> printed(ReportHost &host, const QString &templateName)
{
    ReportTemplateInstaller::installMissing();
    if (!fixtureFor(templateName).applyTo(host)) {
        qWarning() << host.loadError();
        return nullptr;
    }
    const ReportPrepareResult r = host.prepare();
    if (!r.ok())
        qWarning() << r.error->text();
    return r.report;
}

// What does not fit its box as the painter sets it (shrunk, then wrapped).
QStringList cutOff(const PreparedReport &report)
{
    QStringList out;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PreparedItem &item : report.pages.at(p).items) {
            const ReportObject &o = *item.object;
            // Only text items with something printed are measured; lines, images and empty texts
            // cannot overflow.
            if (o.type != ReportObjectType::Text || item.text.isEmpty())
                continue;
            // Measures with the rectangle the item was laid out in. A refusal lists the size
            // needed against the size given, both in millimetres to one decimal.
            const ReportTextFit::Fit fit = ReportTextFit::fit(o, item.rect.size(), item.text);
            if (!fit.fits)
                out << QStringLiteral("page %1 %2 \"%3\" needs %4 x %5 mm in %6 x %7")
                           .arg(p + 1)
                           .arg(o.name, item.text)
                           .arg(fit.needed.width(), 0, 'f', 1)
                           .arg(fit.needed.height(), 0, 'f', 1)
                           .arg(item.rect.width(), 0, 'f', 1)
                           .arg(item.rect.height(), 0, 'f', 1);
        }
    return out;
}

// The fixture with the widest figures and texts a shop has: every number of
// the rows the widest negative of nine integer digits (the first row) or a
// cent (the rest, so every sum stays as wide), every name, code and address
// 30 characters, the operator ten.
ReportFixture widest(ReportFixture f)
{
    // Values that start like a date are left alone, so date columns keep their format.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    // Thirty copies of one CJK character, the widest kind of character in these texts.
    const QString name = QString(30, QChar(0x56FD));            // 国
    // Thirty characters that mix a landline, a mobile and a dash, to stand in for the widest phone
    // text.
    const QString digits = QStringLiteral("0755-8888666613800138000-12345");
    auto widen = [&](const ReportDataSet &set) {
        ReportDataSet out(set.columns());
        for (int r = 0; r < set.rowCount(); ++r) {
            QVariantList row = set.rows().at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant v = row.at(c);
                // id columns keep their values, so master and detail rows still join.
                if (set.columns().at(c).compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0)
                    continue;
                // Every numeric cell becomes the widest negative in the first row and 0.01 in the
                // rest.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                    || v.typeId() == QMetaType::LongLong)
                    row[c] = r == 0 ? -999999999.99 : 0.01;
                else if (!date.match(v.toString()).hasMatch() && !v.toString().isEmpty())
                    row[c] = set.columns().at(c).contains(QStringLiteral("Tel"), Qt::CaseInsensitive)
                            || set.columns().at(c).contains(QStringLiteral("mobil"), Qt::CaseInsensitive)
                        ? digits
                        : name;
            }
            out.appendRow(row);
        }
        return out;
    };
    f.dataSet1 = widen(f.dataSet1);
    if (f.dataSet2)
        f.dataSet2 = widen(*f.dataSet2);
    f.header = PrintHeader{name, digits, name};
    f.operatorName = QString(10, QChar(0x56FD));
    for (auto &[object, text] : f.objects) {
        // Object texts that parse as an amount become the widest figure. Other texts keep their
        // wording, with the company name and operator name swapped for the long ones.
        if (Amount::parse(text))
            text = QStringLiteral("-999999999.99");
        else
            text.replace(QStringLiteral("华南贸易"), name).replace(QStringLiteral("张三"), f.operatorName);
    }
    return f;
}

// The PDF's text page by page (pdftotext -layout), or nothing when the tool is
// not installed.
QStringList pdfPages(const PreparedReport &report, const QString &path)
{
    QString error;
    if (!ReportOutput::writePdf(report, path, &error)) {
        qWarning() << error;
        return {};
    }
    // pdftotext ends each page with a form feed, and SkipEmptyParts drops the empty piece after
    // the last one, so the list has one entry per page.
    return pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// Blank lines are dropped but the kept lines keep their leading spaces, since -layout places
// columns by spacing.
QStringList nonEmptyLines(const QString &page)
{
    QStringList out;
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out << line;
    return out;
}

// The first master row's details made long enough for three pages and more:
// copies of its first detail row, each with its own code, a 30-character name
// and nine-digit negatives.
ReportFixture longDetails(ReportFixture f, const ReportBand &detailBand, int copies)
{
    const ReportDataSet &details = *f.dataSet2;
    // The key of the first master row, taken from the field the detail band links on.
    const QVariant master = f.dataSet1.value(0, detailBand.masterField);
    const int link = details.columnOf(detailBand.detailField);
    // Finds the first detail row that belongs to that master; the copies go right after it.
    int first = -1;
    for (int r = 0; r < details.rowCount() && first < 0; ++r)
        if (details.value(r, link).toString() == master.toString())
            first = r;
    if (first < 0)
        qFatal("the fixture's first master row has no details");
    ReportDataSet out(details.columns());
    for (int r = 0; r < details.rowCount(); ++r) {
        out.appendRow(details.rows().at(r));
        if (r != first)
            continue;
        // The copies follow that row in order, so they stay one contiguous run under the same
        // master.
        for (int i = 1; i <= copies; ++i) {
            // Each copy starts as the original row, so its link column still points to the first
            // master.
            QVariantList row = details.rows().at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QString column = details.columns().at(c);
                // Codes run P0001, P0002 and on, four digits zero-padded; the PDF check finds rows
                // by this pattern. The name is the marker plus 28 characters, 30 in all. Only
                // Double columns take the widest negative.
                if (column == QStringLiteral("商品编码"))
                    row[c] = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
                else if (column == QStringLiteral("商品名称"))
                    row[c] = QStringLiteral("长名") + QString(28, QChar(0x56FD));
                else if (row.at(c).typeId() == QMetaType::Double)
                    row[c] = -999999999.99;
            }
            out.appendRow(row);
        }
    }
    f.dataSet2 = out;
    return f;
}
}

void ReportTemplatesTest::everyTemplateRendersToPdf_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : ReportNames::templateFiles())
        QTest::newRow(qPrintable(name)) << name;
}

// Each template must prepare, carry the fixture's company name and title and the operator line,
// have nothing cut off, keep every object on its paper, and write a PDF with one page object per
// prepared page.
void ReportTemplatesTest::everyTemplateRendersToPdf()
{
    QFETCH(QString, name);
    TestHome home;
    ReportHost host;
    const auto report = printed(host, name);
    QVERIFY(report);
    QVERIFY(report->pageCount() >= 1);
    const ReportFixture fixture = fixtureFor(name);
    QCOMPARE(texts(*report, "mcaption").first(), fixture.header->companyName + fixture.title);
    QCOMPARE(texts(*report, "mkdr").first(), QStringLiteral("开单人：张三"));
    const QStringList cut = cutOff(*report);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Every object stays on its paper.
    for (const ReportPage &page : host.reportTemplate().pages)
        for (const ReportBand &band : page.bands)
            for (const ReportObject &o : band.objects) {
                // The 0.01 mm allowance absorbs rounding in positions stored to the thousandth.
                QVERIFY2(o.x + o.width <= page.contentWidth() + 0.01, qPrintable(o.name));
                QVERIFY2(o.y + o.height <= band.height + 0.01, qPrintable(o.name));
            }
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(name + ".pdf");
    QVERIFY2(ReportOutput::writePdf(*report, pdf, &error), qPrintable(error));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // "/Type /Page" not followed by 's' leaves out the "/Pages" tree node, so the count is the
    // number of page objects.
    QCOMPARE(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), report->pageCount());
}

void ReportTemplatesTest::widestFiguresFitEveryBox_data()
{
    // Uses the same rows, one per installed template.
    everyTemplateRendersToPdf_data();
}

void ReportTemplatesTest::widestFiguresFitEveryBox()
{
    QFETCH(QString, name);
    TestHome home;
    ReportHost host;
    ReportTemplateInstaller::installMissing();
    // Fills the template with the widest data before preparing, so cutOff checks every box against
    // the longest values a shop can have.
    QVERIFY(widest(fixtureFor(name)).applyTo(host));
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    const QStringList cut = cutOff(*r.report);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    // The widest figure is there whole, with its sign.
    bool whole = false;
    // The number is printed with thousands separators, so -999999999.99 appears as
    // -999,999,999.99.
    for (const PreparedPage &page : r.report->pages)
        for (const PreparedItem &item : page.items)
            whole = whole || item.text == QStringLiteral("-999,999,999.99");
    QVERIFY(whole);
}

void ReportTemplatesTest::textsSetAsEveryStepMeasuredSetsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("widestData");
    QTest::addColumn<double>("pointSize"); // the texts of the rows; 0: as the template has it
    // Three rows per template: the fixture as it is, the widest data, and the data-band texts at
    // 72 points.
    for (const QString &name : ReportNames::templateFiles()) {
        QTest::addRow("%s", qPrintable(name)) << name << false << 0.0;
        QTest::addRow("%s widest data", qPrintable(name)) << name << true << 0.0;
        QTest::addRow("%s, rows at 72 pt", qPrintable(name)) << name << false << 72.0;
    }
}

// The default templates print the pages they printed when every half point
// was measured in turn: each text, wherever it is placed, is set at the same
// size with the same breaks, and a growing text needs the same height.
void ReportTemplatesTest::textsSetAsEveryStepMeasuredSetsThem()
{
    QFETCH(QString, name);
    QFETCH(bool, widestData);
    QFETCH(double, pointSize);
    TestHome home;
    ReportHost host;
    ReportTemplateInstaller::installMissing();
    const ReportFixture fixture = widestData ? widest(fixtureFor(name)) : fixtureFor(name);
    QVERIFY(fixture.applyTo(host));
    // Only objects in data bands are enlarged; adoptTemplate hands the changed copy to the host
    // before preparing.
    if (pointSize > 0) {
        ReportTemplate large = host.reportTemplate();
        for (ReportPage &page : large.pages)
            for (ReportBand &band : page.bands)
                for (ReportObject &o : band.objects)
                    if (band.isDataBand())
                        o.font.pointSize = pointSize;
        host.adoptTemplate(large);
    }
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    int checked = 0;
    for (int p = 0; p < r.report->pageCount(); ++p)
        for (const PreparedItem &item : r.report->pages.at(p).items) {
            const ReportObject &o = *item.object;
            if (o.type != ReportObjectType::Text)
                continue;
            QList<QSizeF> boxes{item.rect.size()};
            // A text that grows is also measured in a box of its width and zero height, which
            // gives the height it grows to.
            if (o.autoHeight)
                boxes << QSizeF(o.width, 0); // the height the band grows to
            for (const QSizeF &box : boxes) {
                // SteppedTextFit is the reference; ReportTextFit must give the same size, breaks
                // and height in every box.
                const ReportTextFit::Fit expected = SteppedTextFit::fit(o, box, item.text);
                const ReportTextFit::Fit got = ReportTextFit::fit(o, box, item.text);
                QVERIFY2(SteppedTextFit::same(got, expected),
                         qPrintable(QStringLiteral("page %1 %2 \"%3\" in %4 x %5 mm\n   set: %6\n before: %7")
                                        .arg(p + 1)
                                        .arg(o.name, item.text)
                                        .arg(box.width())
                                        .arg(box.height())
                                        .arg(SteppedTextFit::describe(got), SteppedTextFit::describe(expected))));
                ++checked;
            }
        }
    // More than ten texts must be compared, so a template that printed nothing could not pass.
    QVERIFY(checked > 10);
}

void ReportTemplatesTest::templatesCarryTheObjectsThePrintsSet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("objects"); // "name" or "name=text"
    const QStringList header = {"mcaption", "mcaption1", "mkdr"};
    // A slip's objects include the header objects plus the operator and the two debt fields.
    const QStringList document = header + QStringList{"kdr", "mwqqk", "Mljqk"};
    QTest::newRow("XSDJ") << "XSDJ.chm"
                          << document + QStringList{"Memo19=[RMDBDataSet1.\"合计\"]", "hj=[Sum(RMDBDataSet1.\"合计\")]",
                                                    "Memo32=[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]",
                                                    "Memo26=[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]", "Memo48=合计",
                                                    "Memo30=合计", "Memo33=合计金额大写", "Memo22=已付金额"};
    for (const char *name : {"XSTHDJ.chm", "CGDJ.chm", "CGTHDJ.chm"})
        QTest::newRow(name) << name << document;
    QTest::newRow("xsbb") << "xsbb.chm" << header + QStringList{"mwqqk", "Mljqk", "Memo9=合计"};
    for (const char *name : {"xsthbb.chm", "cgbb.chm", "cgthbb.chm"})
        QTest::newRow(name) << name << header + QStringList{"mwqqk", "Mljqk"};
    // For each key k, the stock reports must hold k, "v"+k and "hj"+k; for example, jhs gives jhs,
    // vjhs and hjjhs.
    auto stock = [&](const QStringList &keys) {
        QStringList out = header;
        for (const QString &k : keys)
            out << k << "v" + k << "hj" + k;
        return out;
    };
    QTest::newRow("kcck") << "kcck.chm" << stock({"jhs", "jhje", "chs", "chje", "kcs", "kcje"});
    QTest::newRow("splr") << "splr.chm" << stock({"jhs", "jhje", "chs", "chje", "lr", "kcs"});
    QTest::newRow("splrcb") << "splrcb.chm" << stock({"jhs", "jhje", "chs", "chje", "xscb", "lr"});
    for (const char *name : {"KHLR.chm", "YGLR.chm", "KHQK.chm", "GHSQK.chm"})
        QTest::newRow(name) << name << header;
}

void ReportTemplatesTest::templatesCarryTheObjectsThePrintsSet()
{
    QFETCH(QString, name);
    QFETCH(QStringList, objects);
    // Reads the installed default file directly, without a fixture or host.
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(ReportTemplateInstaller::defaultTemplate(name));
    QVERIFY2(loaded.report, qPrintable(loaded.error));
    for (const QString &entry : objects) {
        // section takes the part before the first '=' as the name, and section('=', 1) takes
        // everything after it, so an expected text may itself contain '='.
        const QString objectName = entry.section('=', 0, 0);
        const ReportObject *o = loaded.report->findObject(objectName);
        QVERIFY2(o, qPrintable(objectName));
        if (entry.contains('='))
            QCOMPARE(o->text, entry.section('=', 1));
    }
    // The old texts the upgrade rules look for are not in our templates.
    for (const QString &old : {QStringLiteral("合计已付"), QStringLiteral("出货单价\"*RMDBDataSet1.\"出货数量")})
        QVERIFY(!ReportTemplateFile::toJson(*loaded.report).contains(old.toUtf8()));
}

void ReportTemplatesTest::salesSlipShowsHeaderPartnerTotalsAndDebts()
{
    TestHome home;
    ReportHost host;
    const auto report = printed(host, "XSDJ.chm");
    QVERIFY(report);
    // The expected texts below are the fixture's values as printed.
    QCOMPARE(texts(*report, "mcaption1").first(), QStringLiteral("电话：0755-8888 6666   地址：深圳市福田区华强北路 128 号"));
    QCOMPARE(texts(*report, "kdr").first(), QStringLiteral("张三"));
    QCOMPARE(texts(*report, "mwqqk").first(), QStringLiteral("120.5"));
    QCOMPARE(texts(*report, "Mljqk").first(), QStringLiteral("458.3"));
    // The three line totals are 18.50 + 25.60 + 138.00 = 182.10, which hj shows and Memo32 spells
    // in Chinese capitals.
    QCOMPARE(texts(*report, "Memo19"), (QStringList{"18.50", "25.60", "138.00"}));
    QCOMPARE(texts(*report, "hj").first(), QStringLiteral("182.10"));
    QCOMPARE(texts(*report, "Memo32").first(), ReportFormat::chineseCapitals(*Amount::parse("182.1")));
    QCOMPARE(texts(*report, "Memo26").first(), QStringLiteral("172.85"));
    QStringList all;
    for (const PreparedItem &item : report->pages.first().items)
        all << item.text;
    QVERIFY(all.contains(QStringLiteral("华南贸易 广州华南贸易有限公司")));
    QVERIFY(all.contains(QStringLiteral("广州市天河区体育西路 88 号")));
}

void ReportTemplatesTest::stockLabelsTakeTheirTwoLines()
{
    TestHome home;
    ReportHost host;
    const auto report = printed(host, "kcck.chm");
    QVERIFY(report);
    QCOMPARE(texts(*report, "jhs").first(), QStringLiteral("2024年3月\n进货数"));
    QCOMPARE(texts(*report, "chs").first(), QStringLiteral("华南贸易2024年3月\n出货数"));
    // One value per fixture row, eight rows, and the total printed with a thousands separator.
    QCOMPARE(texts(*report, "vjhs").size(), 8);
    QCOMPARE(texts(*report, "hjjhs").first(), QStringLiteral("1,080"));
}

void ReportTemplatesTest::masterDetailReportsHoldEveryDetailRow()
{
    // Each template gets its own TestHome and host, so one report's installed files and data
    // cannot affect the next.
    for (const QString &name : {QStringLiteral("KHLR.chm"), QStringLiteral("YGLR.chm"), QStringLiteral("KHQK.chm"),
                                QStringLiteral("GHSQK.chm")}) {
        TestHome home;
        ReportHost host;
        const auto report = printed(host, name);
        QVERIFY(report);
        int details = 0, masters = 0;
        for (const PreparedPage &page : report->pages)
            for (const PreparedBand &band : page.bands) {
                details += band.band->kind == ReportBandKind::DetailData;
                // Master bands reprinted at the top of a continuation page are not counted, so the
                // count must equal the master rows. Detail bands are counted as they stand and
                // must equal the detail rows.
                masters += band.band->kind == ReportBandKind::MasterData && !band.reprinted;
            }
        const ReportFixture fixture = fixtureFor(name);
        QCOMPARE(masters, fixture.dataSet1.rowCount());
        QCOMPARE(details, fixture.dataSet2->rowCount());
    }
}

void ReportTemplatesTest::continuationPagesNameTheirColumns_data()
{
    QTest::addColumn<QString>("name");
    // masterHeading appears only over the master columns, so finding it over a detail row means
    // the wrong heading was drawn.
    QTest::addColumn<QString>("masterHeading"); // a heading of the master columns only
    QTest::newRow("KHLR") << "KHLR.chm" << "销售数量合计";
    QTest::newRow("YGLR") << "YGLR.chm" << "销售数量合计";
    QTest::newRow("KHQK") << "KHQK.chm" << "客户";
    QTest::newRow("GHSQK") << "GHSQK.chm" << "供货商";
}

// A page that goes on with a master row's details shows that master row and
// the detail headings above its rows, never the master headings alone.
void ReportTemplatesTest::continuationPagesNameTheirColumns()
{
    QFETCH(QString, name);
    QFETCH(QString, masterHeading);
    TestHome home;
    ReportHost host;
    ReportTemplateInstaller::installMissing();
    const auto loaded = ReportTemplateFile::load(ReportTemplateInstaller::defaultTemplate(name));
    QVERIFY(loaded.report);
    const ReportBand *detailBand = loaded.report->pages.first().band(ReportBandKind::DetailData);
    QVERIFY(detailBand);
    // Sixty extra detail rows under the first master push it across three pages or more.
    QVERIFY(longDetails(fixtureFor(name), *detailBand, 60).applyTo(host));
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    QVERIFY2(r.report->pageCount() >= 3, qPrintable(QString::number(r.report->pageCount())));
    const QStringList cut = cutOff(*r.report);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));

    // Every run of detail rows on a page stands under a detail heading, which
    // stands under its master row.
    for (int p = 0; p < r.report->pageCount(); ++p) {
        const QVector<PreparedBand> &bands = r.report->pages.at(p).bands;
        for (int b = 0; b < bands.size(); ++b) {
            // Only the first detail band of each run is checked; bands that continue a run are
            // skipped.
            if (bands.at(b).band->kind != ReportBandKind::DetailData
                || bands.at(b - 1).band->kind == ReportBandKind::DetailData)
                continue;
            // The run must be preceded by a detail heading, and that heading by its master row.
            QVERIFY2(b >= 2 && bands.at(b - 1).band->kind == ReportBandKind::DetailHeader
                         && bands.at(b - 2).band->kind == ReportBandKind::MasterData,
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
            // Headings count as reprinted only on pages after the first and only near the top of
            // the page. For example, a run whose first row is band 3 on page 2 has a reprinted
            // heading, while one further down starts a new master normally.
            QCOMPARE(bands.at(b - 1).reprinted, p > 0 && b <= 3);
        }
    }

    // Read back from the PDF: on every continuation page the line over the
    // first row is the detail heading, and the master's name stands above it.
    QTemporaryDir dir;
    const QStringList pages = pdfPages(*r.report, dir.filePath(name + ".pdf"));
    if (pages.isEmpty())
        QSKIP("pdftotext is not installed");
    QCOMPARE(pages.size(), r.report->pageCount());
    const QString masterName = fixtureFor(name).dataSet1.value(0, detailBand->masterField).toString();
    static const QRegularExpression code(QStringLiteral("\\bP\\d{4}\\b"));
    for (int p = 1; p < pages.size(); ++p) {
        const QStringList lines = nonEmptyLines(pages.at(p));
        int firstRow = -1;
        // The first line holding a copied code or the long-name marker is the first detail row on
        // the page.
        for (int i = 0; i < lines.size() && firstRow < 0; ++i)
            if (code.match(lines.at(i)).hasMatch() || lines.at(i).contains(QStringLiteral("长名")))
                firstRow = i;
        if (firstRow < 0)
            continue; // a page of other master rows only
        // value() gives an empty string when the index is -1, so a row found on the first line
        // fails the check below instead of crashing.
        const QString over = lines.value(firstRow - 1);
        // The line above the first row must be the detail heading, with both columns named and no
        // master heading.
        QVERIFY2(over.contains(QStringLiteral("商品名称")) && over.contains(QStringLiteral("商品编码"))
                     && !over.contains(masterHeading),
                 qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(lines.mid(0, firstRow + 1).join('\n'))));
        // The master's name followed by the continuation mark must appear above the heading.
        QVERIFY2(lines.mid(0, firstRow - 1).join('\n').contains(masterName + QStringLiteral("（续）")),
                 qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(lines.mid(0, firstRow + 1).join('\n'))));
        QVERIFY(pages.at(p).contains(QStringLiteral("-999,999,999.99")));
    }
}

void ReportTemplatesTest::figuresStayOnOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::newRow("sales list") << "xsbb.chm" << "出货单价";
    QTest::newRow("sales slip") << "XSDJ.chm" << "出货单价";
    QTest::newRow("purchase slip") << "CGDJ.chm" << "进货单价";
    QTest::newRow("customer profit") << "KHLR.chm" << "出货单价";
}

// 12,345,678,901.23 in a price column: one line, every digit, smaller if it must.
void ReportTemplatesTest::figuresStayOnOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    TestHome home;
    ReportHost host;
    ReportTemplateInstaller::installMissing();
    ReportFixture f = fixtureFor(name);
    // The field may be in the detail set or the master set. The reference binds to whichever holds
    // it, so the assignment below changes the fixture in place.
    ReportDataSet &set = f.dataSet2 && f.dataSet2->columnOf(field) >= 0 ? *f.dataSet2 : f.dataSet1;
    const int column = set.columnOf(field);
    QVERIFY(column >= 0);
    ReportDataSet changed(set.columns());
    // Only the first row gets the wide figure, so it must appear exactly once in the print.
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row = set.rows().at(r);
        if (r == 0)
            row[column] = 12345678901.23;
        changed.appendRow(row);
    }
    set = changed;
    QVERIFY(f.applyTo(host));
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    const QString figure = QStringLiteral("12,345,678,901.23");
    int found = 0;
    for (const PreparedPage &page : r.report->pages)
        for (const PreparedItem &item : page.items) {
            if (item.text != figure)
                continue;
            ++found;
            const ReportTextFit::Fit fit = ReportTextFit::fit(*item.object, item.rect.size(), item.text);
            // The figure must not be wrapped; it is shrunk onto one line instead.
            QVERIFY2(!(fit.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)), qPrintable(item.object->name));
            QVERIFY(fit.fits);
            QVERIFY(fit.pointSize >= ReportTextFit::kMinimumFigurePointSize);
            // pixelSize divided by kUnitsPerMm is one line's height in millimetres, so the needed
            // height must stay under two lines.
            QVERIFY2(fit.needed.height() < 2 * fit.font.pixelSize() / ReportPainter::kUnitsPerMm,
                     qPrintable(QString::number(fit.needed.height())));
        }
    QCOMPARE(found, 1);
    QTemporaryDir dir;
    const QStringList pages = pdfPages(*r.report, dir.filePath("figure.pdf"));
    if (pages.isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY2(pages.join('\n').contains(figure), qPrintable(pages.join('\n')));
}

// Past the smallest size a figure is drawn beyond its box on one line; a text
// in the same box wraps.
void ReportTemplatesTest::figureTooWideForItsBoxStaysOnOneLine()
{
    // A text 8 mm wide and 5 mm high, too narrow for an 18-character figure even at the smallest
    // size.
    ReportObject o = text("price", "", 0, 8, 5);
    o.wordWrap = true;
    const ReportTextFit::Fit figure = ReportTextFit::fit(o, QSizeF(8, 5), QStringLiteral("-12,345,678,901.23"));
    QVERIFY(!figure.fits);
    QCOMPARE(figure.pointSize, ReportTextFit::kMinimumFigurePointSize);
    QVERIFY(!(figure.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)));
    QVERIFY(figure.needed.width() > 8);
    QVERIFY(figure.needed.height() < 5);
    // Seventeen CJK characters are not a figure, so in the same box they wrap at the smallest text
    // size.
    const ReportTextFit::Fit words = ReportTextFit::fit(o, QSizeF(8, 5), QString(17, QChar(0x56FD)));
    QVERIFY(words.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere));
    QCOMPARE(words.pointSize, ReportTextFit::kMinimumPointSize);
    // What reads as a figure and what does not.
    for (const char *yes : {"0", "-999,999,999.99", "+12.5", ".5", "¥8.00", "12.5%", " 1,080 "})
        QVERIFY2(ReportTextFit::isFigure(QString::fromUtf8(yes)), yes);
    // Currency signs, percent, signs, leading points and padding count as figures. Inner spaces,
    // dates, phone numbers, mixed words, two decimal points and exponents do not.
    for (const char *no : {"", "-", "12 345", "2024-03-05", "0571-12345678", "合计 12.00", "1.2.3", "12e5"})
        QVERIFY2(!ReportTextFit::isFigure(QString::fromUtf8(no)), no);
}

QTEST_MAIN(ReportTemplatesTest)
#include "tst_report_templates.moc"
