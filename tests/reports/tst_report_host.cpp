// The report host: modes, binding, templates, objects by name, the report header
// and the page-start hook, over fixtures in a test data folder.
#include "AppPaths.h"
#include "RecordingMessages.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "ReportTemplateUpgrades.h"
#include "ReportTestKit.h"
#include "SettingsFile.h"
#include "TestHome.h"

#include <QtTest>

using enum PrintMode; // the page modes: None, Movements, Returns

using namespace ReportTestKit;

namespace {

// Stands in for the viewer. The constructor registers this object with ReportHost and the
// destructor clears it again, so every preview or designer request made while it lives is counted
// here. Tests compare the counts after a failure to show that nothing was displayed.
class RecordingViewer : public ReportViewer
{
public:
    RecordingViewer() { ReportHost::setViewer(this); }
    ~RecordingViewer() override { ReportHost::setViewer(nullptr); }
    // Keeps each prepared report handed over, so the list's size is the number of previews that
    // were actually shown.
    void showPreview(ReportHost &, std::shared_ptr<const PreparedReport> report) override { previews << report; }
    void openDesigner(ReportHost &) override { ++designs; }
    QList<std::shared_ptr<const PreparedReport>> previews;
    int designs = 0;
};

// A document: the partner block in the page header (from RMDBDataSet2), one
// row per sale, 10 mm rows on a page of 100 mm with a 20 mm header: six rows a page.
ReportTemplate documentTemplate(const QString &partnerColumn = "客户")
{
    // The partner column name is spliced into the row object's expression, so the same template
    // reads either the customer or the supplier column. mcaption and mcaption1 carry the
    // template's own caption and contact line, and mkdr and mwqqk sit in the summary. The header
    // and save tests check how a print changes these four objects and what goes back to the file.
    return page({band(ReportBandKind::PageHeader, 20,
                      {text("mcaption", "商品销售单", 0, 190), text("mcaption1", "模板电话行", 0, 190),
                       text("partner", "[RMDBDataSet2.\"Peocode\"]", 0, 60), text("tel", "[RMDBDataSet2.\"PeoTel\"]", 60, 60)}),
                 band(ReportBandKind::MasterData, 10,
                      {text("product", "[RMDBDataSet1.\"商品名称\"]"),
                       text("who", QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(partnerColumn), 40)}),
                 band(ReportBandKind::ReportSummary, 10, {text("mkdr", "开单人："), text("mwqqk", "0", 60)})},
                100);
}

ReportDataSet partnerRows()
{
    // Three partners keyed by Peocode. The tests expect each page to show the row whose Peocode
    // equals the partner named in the page's first document row, with PeoTel as its phone.
    return ReportDataSet({"PeoId", "Peocode", "PeoTel", "Peotype"},
                         {{1, "张三", "13800000001", "1"}, {2, "李四", "13800000002", "1"}, {3, "王五", "13800000003", "1"}});
}

// Builds one document row per name, with ids counting up from 1 and the name stored under the
// given partner column. The order of the names therefore decides which partner starts each page.
ReportDataSet documentRows(const QStringList &customers, const QString &partnerColumn = "客户")
{
    ReportDataSet rows({"id", "商品名称", partnerColumn});
    int id = 1;
    for (const QString &c : customers)
        rows.appendRow({id++, QStringLiteral("商品%1").arg(id), c});
    return rows;
}

// Saves into the folder AppPaths resolves, so ReportHost::loadTemplate finds the file by its bare
// name; a failed save fails the test with the writer's error text.
void writeTemplate(const QString &name, const ReportTemplate &report)
{
    QString error;
    QVERIFY2(ReportTemplateFile::save(report, AppPaths::filePath(name), &error), qPrintable(error));
}

// A missing or unreadable file yields an empty array, which is why the fixture reads below are
// checked for being non-empty before they are compared.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

class ReportHostTest : public QObject
{
    Q_OBJECT
private slots:
    void setReportHeader_data();
    void setReportHeader();
    void objectsMissingFromATemplateAreSkipped();
    void carriageReturnStartsANewLine();
    void eachPageShowsItsOwnPartner_data();
    void eachPageShowsItsOwnPartner();
    void profitPrintAfterADocumentAppliesNoPartnerFilter();
    void printWithOneDataSetShowsNoneOfAnEarlierPrintsRows();
    void missingTemplateIsReportedAndNothingPreviewed();
    void unreadableTemplateIsRefusedAndLeftAsItWas();
    void prepareErrorIsShownWithObjectAndExpression();
    void savingKeepsThePrintsTextsOutOfTheFile();
    void defaultTemplatesAreInstalledOnlyWhenMissing();
    void untouchedEarlierDefaultsAreUpgradedOnce();
    void templatesComeFromTheStartStepNotTheHost();
};

void ReportHostTest::setReportHeader_data()
{
    QTest::addColumn<QStringList>("stored"); // top1, top2, top3; "<none>" for a missing key
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("contact");

    // The sentinel leaves the key unwritten, which is different from writing an empty value; the
    // "missing keys" row expects both to behave alike.
    const QString none = "<none>";
    // The caption is top1 exactly as stored, spaces included, put before the caption passed in; a
    // blank or all-space top1 leaves the caption alone. The contact line is built from top2 after
    // "电话：" and top3 after " 地址：", and the template's own line stays when both are blank.
    QTest::newRow("company name") << QStringList{"星光文具", "", ""} << "星光文具商品销售单" << "模板电话行";
    QTest::newRow("name kept as stored") << QStringList{" 星光 ", "", ""} << " 星光 商品销售单" << "模板电话行";
    QTest::newRow("blank name") << QStringList{"", "", ""} << "商品销售单" << "模板电话行";
    QTest::newRow("blanks only") << QStringList{"   ", "", ""} << "商品销售单" << "模板电话行";
    QTest::newRow("missing keys") << QStringList{none, none, none} << "商品销售单" << "模板电话行";
    QTest::newRow("phone only") << QStringList{"", "13800000000", ""} << "商品销售单" << "电话：13800000000";
    QTest::newRow("address only") << QStringList{"", "", "北京路1号"} << "商品销售单" << " 地址：北京路1号";
    QTest::newRow("blank phone, address") << QStringList{"", "  ", "北京路1号"} << "商品销售单" << " 地址：北京路1号";
    // With both present the line reads 电话：0755-1234, three spaces, then 地址：北京路1号. An all-space
    // phone counts as absent, as the row above shows.
    QTest::newRow("phone and address") << QStringList{"", "0755-1234", "北京路1号"} << "商品销售单"
                                       << "电话：0755-1234   地址：北京路1号";
    QTest::newRow("neither") << QStringList{"星光", "", " "} << "星光商品销售单" << "模板电话行";
}

void ReportHostTest::setReportHeader()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, caption);
    QFETCH(QString, contact);
    TestHome home;
    SettingsFile settings;
    const QStringList keys = {"top1", "top2", "top3"};
    settings.writeString("Sys", "kcsl", "1");
    for (int i = 0; i < 3; ++i)
        if (stored.at(i) != "<none>")
            settings.writeString("Sys", keys.at(i), stored.at(i));
    writeTemplate("XSDJ.chm", documentTemplate());
    ReportHost host;
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    // The two-argument form takes the company name, phone and address from the Sys settings
    // written above, while other tests pass a PrintHeader to supply them directly. mkdr gets the
    // second argument appended to its template text.
    host.setReportHeader("商品销售单", "张三");
    QCOMPARE(host.objectText("mcaption"), caption);
    QCOMPARE(host.objectText("mcaption1"), contact);
    QCOMPARE(host.objectText("mkdr"), QStringLiteral("开单人：张三"));
}

void ReportHostTest::objectsMissingFromATemplateAreSkipped()
{
    TestHome home;
    // Holds only a MasterData band, with none of the header objects that the other prints fill in.
    const ReportTemplate bare = page({band(ReportBandKind::MasterData, 6, {text("Memo1", "[RMDBDataSet1.\"商品名称\"]")})});
    writeTemplate("xsbb.chm", bare);
    ReportHost host;
    QVERIFY(host.loadTemplate("xsbb.chm"));
    // Setting the header skips names the template lacks instead of adding them. Afterwards the
    // template still compares equal to bare, and setObjectText on a missing name reports false.
    host.setReportHeader(PrintHeader{"星光", "138", "北京路"}, "销售出货报表", "张三");
    QVERIFY(!host.setObjectText("mwqqk", "10"));
    QVERIFY(!host.hasObject("mwqqk"));
    QVERIFY(host.reportTemplate() == bare);
    // Preparing still succeeds with the test kit's sales rows after the skipped header objects.
    host.bindDataSets(salesRows());
    QVERIFY(host.prepare().ok());
}

void ReportHostTest::carriageReturnStartsANewLine()
{
    TestHome home;
    writeTemplate("kcck.chm", page({band(ReportBandKind::PageHeader, 12, {text("jhs", "进货数", 0, 30, 12)})}));
    ReportHost host;
    QVERIFY(host.loadTemplate("kcck.chm"));
    // A lone carriage return becomes a line feed, and a CR LF pair becomes a single line feed
    // rather than two.
    QVERIFY(host.setObjectText("jhs", "2024年3月\r进货数"));
    QCOMPARE(host.objectText("jhs"), QStringLiteral("2024年3月\n进货数"));
    host.setObjectText("jhs", "a\r\nb");
    QCOMPARE(host.objectText("jhs"), QStringLiteral("a\nb"));
}

void ReportHostTest::eachPageShowsItsOwnPartner_data()
{
    QTest::addColumn<PrintMode>("purchaseMode");
    QTest::addColumn<PrintMode>("salesMode");
    QTest::addColumn<QString>("partnerColumn");
    // Sales prints put the mode on the sales side and read the 客户 column, while purchase prints
    // put it on the purchase side and read 供货商. Returns show the same partner as Movements.
    QTest::newRow("sale") << None << Movements << "客户";
    QTest::newRow("sales return") << None << Returns << "客户";
    QTest::newRow("purchase") << Movements << None << "供货商";
    QTest::newRow("purchase return") << Returns << None << "供货商";
}

void ReportHostTest::eachPageShowsItsOwnPartner()
{
    QFETCH(PrintMode, purchaseMode);
    QFETCH(PrintMode, salesMode);
    QFETCH(QString, partnerColumn);
    TestHome home;
    writeTemplate("XSDJ.chm", documentTemplate(partnerColumn));
    ReportHost host;
    // prepare reads the modes: with a mode set, each page start filters the partner rows by the
    // partner column of the row that starts the page.
    host.setModes(purchaseMode, salesMode);
    // Six rows a page: 张三's eight rows start pages one and two, 王五's last five the third.
    QStringList customers;
    // Rows 0–7 are 张三, rows 8–10 李四 and rows 11–16 王五, 17 rows in all. Pages begin at rows 0, 6
    // and 12, whose partners are 张三, 张三 and 王五.
    for (int i = 0; i < 8; ++i)
        customers << "张三";
    customers << "李四" << "李四" << "李四";
    for (int i = 0; i < 6; ++i)
        customers << "王五";
    host.bindDataSets(documentRows(customers, partnerColumn), partnerRows());
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    QCOMPARE(textsByPage(*r.report, "partner"), (QList<QStringList>{{"张三"}, {"张三"}, {"王五"}}));
    // The phone follows the filtered partner row: in partnerRows 张三 is 13800000001 and 王五 is
    // 13800000003.
    QCOMPARE(textsByPage(*r.report, "tel"), (QList<QStringList>{{"13800000001"}, {"13800000001"}, {"13800000003"}}));
    // The partner is the one of the row that starts the page, whoever's rows follow on it.
    QCOMPARE(textsByPage(*r.report, "who").at(1), (QStringList{"张三", "张三", "李四", "李四", "李四", "王五"}));
}

void ReportHostTest::profitPrintAfterADocumentAppliesNoPartnerFilter()
{
    TestHome home;
    writeTemplate("XSDJ.chm", documentTemplate());
    // A detail band linked to the master by equal 客户 values, reading RMDBDataSet2, the set that
    // held partners in the document print just before.
    ReportBand detail = band(ReportBandKind::DetailData, 6, {text("sale", "[RMDBDataSet2.\"商品名称\"]")});
    detail.masterField = detail.detailField = "客户";
    writeTemplate("KHLR.chm", page({band(ReportBandKind::MasterData, 6, {text("who", "[RMDBDataSet1.\"客户\"]")}), detail}));
    ReportHost host;
    host.setModes(None, Movements);
    // A document print comes first and leaves the host with a sales mode and the partner set
    // bound, which is the state the profit print must not inherit.
    host.bindDataSets(documentRows({"张三"}), partnerRows());
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    QVERIFY(host.prepare().ok());

    // The profit print sets both modes to 0: its detail rows have no peocode, and none is filtered out.
    const ReportDataSet master({"客户", "客户利润"}, {{"张三", 10.0}, {"李四", 5.0}});
    const ReportDataSet details({"客户", "商品名称"}, {{"张三", "铅笔"}, {"李四", "本子"}, {"张三", "尺子"}});
    // With both modes None no page-start filter runs, so the detail set keeps all three of its
    // rows.
    host.setModes(None, None);
    host.bindDataSets(master, details);
    QVERIFY(host.loadTemplate("KHLR.chm"));
    const ReportPrepareResult r = host.prepare();
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    // Details come out under their master in data order: 张三's 铅笔 and 尺子, then 李四's 本子.
    QCOMPARE(texts(*r.report, "sale"), (QStringList{"铅笔", "尺子", "本子"}));

    // Left in the document's mode, the hook would look for a partner column the profit rows lack.
    host.setModes(None, Movements);
    QVERIFY(!host.prepare().ok());
}

void ReportHostTest::printWithOneDataSetShowsNoneOfAnEarlierPrintsRows()
{
    TestHome home;
    RecordingMessages messages;
    RecordingViewer viewer;
    writeTemplate("XSDJ.chm", documentTemplate());
    // A list template that (wrongly) reads the partner data set in its title.
    writeTemplate("xsbb.chm", page({band(ReportBandKind::ReportTitle, 10, {text("who", "客户：[RMDBDataSet2.\"Peocode\"]")}),
                                    band(ReportBandKind::MasterData, 6, {text("product", "[RMDBDataSet1.\"商品名称\"]")})}));
    ReportHost host;
    host.setModes(None, Movements);
    host.bindDataSets(documentRows({"张三"}), partnerRows());
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    // The first show succeeds with both sets bound, and it is the single preview counted below.
    QVERIFY(host.show());

    host.setModes(None, None);
    // Binding a single set drops the earlier second set, so dataSet2 is empty. The list template's
    // reference to RMDBDataSet2 then fails instead of printing 张三 from the document's partner
    // rows.
    host.bindDataSets(salesRows());
    QVERIFY(!host.dataSet2());
    QVERIFY(host.loadTemplate("xsbb.chm"));
    // The failed show adds no preview, and the message names the unbound set without any of the
    // earlier data.
    QVERIFY(!host.show());
    QCOMPARE(viewer.previews.size(), 1);
    QVERIFY(messages.last().contains("数据集 RMDBDataSet2 没有绑定数据"));
    QVERIFY(!messages.last().contains("张三"));
}

void ReportHostTest::missingTemplateIsReportedAndNothingPreviewed()
{
    TestHome home;
    RecordingMessages messages;
    RecordingViewer viewer;
    writeTemplate("XSDJ.chm", documentTemplate());
    ReportHost host;
    host.bindDataSets(documentRows({"张三"}), partnerRows());
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    QVERIFY(host.show());
    QCOMPARE(viewer.previews.size(), 1);

    // A failed load clears the template loaded before it, so the calls that follow refuse instead
    // of acting on XSDJ.chm.
    QVERIFY(!host.loadTemplate("CGTHDJ.chm"));
    QVERIFY(!host.hasTemplate());
    QVERIFY(!host.setObjectText("mcaption", "x"));
    QVERIFY(!host.show());
    QVERIFY(!host.design());
    QCOMPARE(viewer.previews.size(), 1);
    QCOMPARE(viewer.designs, 0);
    // Across the whole test two messages are recorded, the last naming the missing file, and the
    // refused design opens no designer.
    QCOMPARE(messages.entries().size(), 2);
    QVERIFY(messages.last().contains("CGTHDJ.chm"));
}

void ReportHostTest::unreadableTemplateIsRefusedAndLeftAsItWas()
{
    TestHome home;
    RecordingMessages messages;
    RecordingViewer viewer;
    // A template file cut off in the middle of an array, which the loader cannot parse.
    const QByteArray broken = "{\"kavantoReport\": 1, \"pages\": [";
    QFile file(AppPaths::filePath("XSDJ.chm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    ReportHost host;
    QVERIFY(!host.loadTemplate("XSDJ.chm"));
    // The load error names the file, and with no template loaded the save refuses, so the broken
    // bytes on disk are not overwritten.
    QVERIFY(host.loadError().contains("XSDJ.chm"));
    QVERIFY(!host.saveTemplate());
    QVERIFY(!host.show());
    QVERIFY(messages.last().contains("XSDJ.chm"));
    QVERIFY(viewer.previews.isEmpty());
    // installMissing counts the broken file as present and leaves it unchanged byte for byte.
    ReportTemplateInstaller::installMissing();
    QCOMPARE(fileBytes(AppPaths::filePath("XSDJ.chm")), broken);
}

void ReportHostTest::prepareErrorIsShownWithObjectAndExpression()
{
    TestHome home;
    RecordingMessages messages;
    RecordingViewer viewer;
    // The expression names a column that salesRows does not have, so preparing fails.
    writeTemplate("xsbb.chm", page({band(ReportBandKind::MasterData, 6, {text("Memo7", "[RMDBDataSet1.\"客户名称\"]")})}));
    ReportHost host;
    host.bindDataSets(salesRows());
    QVERIFY(host.loadTemplate("xsbb.chm"));
    // show prepares before it previews. The failure adds exactly one message, naming the template
    // file, the object, its expression and the missing-field text, and adds no preview.
    QVERIFY(!host.show());
    QVERIFY(viewer.previews.isEmpty());
    QCOMPARE(messages.entries().size(), 1);
    const QString shown = messages.last();
    QVERIFY2(shown.contains("xsbb.chm") && shown.contains("Memo7") && shown.contains("RMDBDataSet1.\"客户名称\"")
                 && shown.contains("没有字段"),
             qPrintable(shown));
}

void ReportHostTest::savingKeepsThePrintsTextsOutOfTheFile()
{
    TestHome home;
    ReportTemplate original = documentTemplate();
    // The product object gets an expression first, so the check after saving proves that
    // setTemplateText replaced it in the file.
    original.pages[0].bands[1].objects[0].text = "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]";
    writeTemplate("XSDJ.chm", original);
    ReportHost host;
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    // A one-time upgrade of the template's own text, then this print's figures.
    QVERIFY(host.setTemplateText("product", "[RMDBDataSet1.\"合计\"]"));
    QVERIFY(host.setObjectText("mwqqk", "120.5"));
    host.setReportHeader(PrintHeader{"星光", "138", ""}, "商品销售单", "张三");
    QVERIFY(host.saveTemplate());
    // The saved file holds the template's own text for every print-only object: mwqqk stays 0, the
    // caption and contact line stay as documentTemplate wrote them, and mkdr carries no name.
    const ReportTemplate saved = *ReportTemplateFile::load(AppPaths::filePath("XSDJ.chm")).report;
    QCOMPARE(saved.findObject("product")->text, QStringLiteral("[RMDBDataSet1.\"合计\"]"));
    QCOMPARE(saved.findObject("mwqqk")->text, QStringLiteral("0"));
    QCOMPARE(saved.findObject("mcaption")->text, QStringLiteral("商品销售单"));
    QCOMPARE(saved.findObject("mcaption1")->text, QStringLiteral("模板电话行"));
    QCOMPARE(saved.findObject("mkdr")->text, QStringLiteral("开单人："));
    // The print still shows its own texts.
    QCOMPARE(host.objectText("mcaption"), QStringLiteral("星光商品销售单"));
    QCOMPARE(host.objectText("mwqqk"), QStringLiteral("120.5"));
}

void ReportHostTest::defaultTemplatesAreInstalledOnlyWhenMissing()
{
    TestHome home;
    // Bytes that are not a template at all; installMissing must still treat the name as taken.
    const QByteArray mine = "我的模板";
    QFile file(AppPaths::filePath("xsbb.chm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(mine);
    file.close();
    // Each name returned was copied in and must load as a template, and a second run copies
    // nothing.
    const QStringList copied = ReportTemplateInstaller::installMissing();
    QVERIFY(!copied.contains("xsbb.chm"));
    QCOMPARE(fileBytes(AppPaths::filePath("xsbb.chm")), mine);
    for (const QString &name : copied)
        QVERIFY(ReportTemplateFile::load(AppPaths::filePath(name)).report);
    QVERIFY(ReportTemplateInstaller::installMissing().isEmpty());
}

void ReportHostTest::untouchedEarlierDefaultsAreUpgradedOnce()
{
    TestHome home;
    // Writes the bytes over any earlier file and then sets its permissions. QVERIFY and QCOMPARE
    // inside the lambda return from the lambda only.
    auto put = [](const QString &name, const QByteArray &bytes, QFileDevice::Permissions mode) {
        QFile file(AppPaths::filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(file.setPermissions(mode));
    };
    const QByteArray earlierSlip = fileBytes(fixturePath("earlier-defaults/XSDJ.chm"));
    const QByteArray earlierStock = fileBytes(fixturePath("earlier-defaults/kcck.chm"));
    QVERIFY(!earlierSlip.isEmpty() && !earlierStock.isEmpty());
    // Group-readable permissions, so the check below can tell whether a replaced file keeps its
    // mode.
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    // Untouched: an earlier default as installed.
    put("XSDJ.chm", earlierSlip, shared);
    // Edited: the earlier default with one text changed in the designer.
    QByteArray edited = earlierStock;
    edited.replace("库存查看报表", "本店库存表");
    QVERIFY(edited != earlierStock);
    put("kcck.chm", edited, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A link to an earlier default is the user's: left alone.
    QVERIFY(QFile::link(fixturePath("earlier-defaults/kcck.chm"), AppPaths::filePath("cgbb.chm")));
    // The customer profit report as shipped before its continuation pages
    // repeated the master row and the detail headings.
    const QByteArray earlierProfit = fileBytes(fixturePath("earlier-defaults/KHLR.chm"));
    QVERIFY(!earlierProfit.isEmpty());
    put("KHLR.chm", earlierProfit, shared);
    // installMissing fills the remaining names with today's defaults, including xsbb.chm. Its
    // bytes are recorded to prove that the upgrade leaves a current default alone.
    ReportTemplateInstaller::installMissing();
    const QByteArray currentList = fileBytes(AppPaths::filePath("xsbb.chm"));

    // Only the untouched earlier defaults are replaced, and they are listed in this order. The
    // edited kcck.chm, the link cgbb.chm and the current xsbb.chm are not listed.
    QCOMPARE(ReportTemplateUpgrades::replaceUntouchedDefaults(), (QStringList{"XSDJ.chm", "KHLR.chm"}));
    QCOMPARE(fileBytes(AppPaths::filePath("KHLR.chm")), fileBytes(ReportTemplateInstaller::defaultTemplate("KHLR.chm")));
    const auto profit = ReportTemplateFile::load(AppPaths::filePath("KHLR.chm")).report;
    // The replaced profit template repeats its detail heading on continuation pages.
    QVERIFY(profit && profit->pages.first().band(ReportBandKind::DetailHeader)->reprintOnNewPage);
    const QByteArray currentSlip = fileBytes(ReportTemplateInstaller::defaultTemplate("XSDJ.chm"));
    QCOMPARE(fileBytes(AppPaths::filePath("XSDJ.chm")), currentSlip);
    // The replacement keeps the file's permission bits for owner, group and others.
    QCOMPARE(QFile::permissions(AppPaths::filePath("XSDJ.chm")) & 0x7077, shared & 0x7077); // owner, group, others
    QVERIFY(ReportTemplateFile::load(AppPaths::filePath("XSDJ.chm")).report->findObject("mdjrq"));
    QCOMPARE(fileBytes(AppPaths::filePath("kcck.chm")), edited);
    // The link is still a link and still reads the earlier default, so neither it nor its target
    // was written.
    QVERIFY(QFileInfo(AppPaths::filePath("cgbb.chm")).isSymLink());
    QCOMPARE(fileBytes(AppPaths::filePath("cgbb.chm")), earlierStock);
    QCOMPARE(fileBytes(AppPaths::filePath("xsbb.chm")), currentList);

    // Once: the upgraded file is today's default, and a later edit of it stands.
    QVERIFY(ReportTemplateUpgrades::replaceUntouchedDefaults().isEmpty());
    put("XSDJ.chm", currentSlip + " ", shared);
    QVERIFY(ReportTemplateUpgrades::replaceUntouchedDefaults().isEmpty());
    QCOMPARE(fileBytes(AppPaths::filePath("XSDJ.chm")), currentSlip + " ");
}

// The host writes no file, not even on its first use; the start's step
// installs what is missing and replaces an untouched earlier default, and
// leaves a template the user edited as it is.
void ReportHostTest::templatesComeFromTheStartStepNotTheHost()
{
    TestHome home;
    const QByteArray mine = "我的模板";
    const QByteArray earlierSlip = fileBytes(fixturePath("earlier-defaults/XSDJ.chm"));
    QVERIFY(!earlierSlip.isEmpty());
    // Writes the user's own list and an earlier default slip; each QFile closes when its loop body
    // ends.
    for (const auto &[name, bytes] : {std::pair{"xsbb.chm", mine}, std::pair{"XSDJ.chm", earlierSlip}}) {
        QFile file(AppPaths::filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const QDir folder(home.path());
    // Hidden entries are listed too, so any file the host created, even a hidden one, would change
    // the listing.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    ReportHost &host = ReportHost::instance();
    // The purchase list is not in the folder yet, and the failed load neither creates nor replaces
    // any file.
    QVERIFY(!host.loadTemplate(ReportNames::purchaseList()));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(fileBytes(AppPaths::filePath("XSDJ.chm")), earlierSlip);

    // bringUpToDate installs every missing template and replaces the untouched earlier slip. It
    // therefore writes every template name except xsbb.chm, which holds the user's bytes.
    const QStringList written = ReportTemplateInstaller::bringUpToDate();
    QCOMPARE(written.size(), ReportNames::templateFiles().size() - 1);
    QVERIFY(written.contains("XSDJ.chm") && !written.contains("xsbb.chm"));
    for (const QString &name : ReportNames::templateFiles())
        QVERIFY2(folder.exists(name), qPrintable(name));
    QCOMPARE(fileBytes(AppPaths::filePath("xsbb.chm")), mine);
    QCOMPARE(fileBytes(AppPaths::filePath("XSDJ.chm")),
             fileBytes(ReportTemplateInstaller::defaultTemplate("XSDJ.chm")));
    // Once the start step has run, the same host loads the purchase list, and a second run writes
    // nothing.
    QVERIFY(host.loadTemplate(ReportNames::purchaseList()));
    QVERIFY(ReportTemplateInstaller::bringUpToDate().isEmpty());
}

QTEST_MAIN(ReportHostTest)
#include "tst_report_host.moc"
