/*
 * Pins every stored file name, settings key and layout name to its literal text. names_data adds
 * one row per constant, decoding both the constant and the expected text from UTF-8, and names
 * compares each pair, so a changed constant fails under its row's tag. lists joins each name array
 * with commas and compares it to one expected string, fixing the content, the number of entries
 * and the order.
 */
#include "SettingsKeys.h"

#include <QtTest>

// Files written by earlier versions are read back through these names: a rename breaks
// every installation, so each text is pinned here, one row per name.
class StoredNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void lists();
};

void StoredNamesTest::names_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("stored");
    // Each row's tag names the failing constant in the test output. Decoding both sides from UTF-8
    // lets non-ASCII names compare as text.
    const auto row = [](const char *tag, const char *actual, const char *stored) {
        QTest::newRow(tag) << QString::fromUtf8(actual) << QString::fromUtf8(stored);
    };
    // Expected texts are written out literally rather than taken from another constant, so a
    // change to the header cannot also change the expectation.
    row("database", StoredNames::kDatabaseFile, "dbOffice.db");
    row("old database", StoredNames::kOldDatabaseFile, "dbOffice.mdb");
    row("scratch database", StoredNames::kScratchDatabaseFile, "temp.db");
    row("settings file", StoredNames::kSettingsFile, "filename.ini");
    row("lock", StoredNames::kInstanceLock, "Kavanto.lock");
    row("export folder", StoredNames::kExportFolder, "导出");
    // This one is an absolute path and is compared whole, including its slashes.
    row("system settings", StoredNames::kSystemSettingsFile, "/etc/kavanto/kavanto.ini");
    row("autostart", StoredNames::kAutostartEntry, "/autostart/kavanto.desktop");
    row("product totals table", StoredNames::kProductTotalsTable, "product_totals");
    row("upgrade tool", StoredNames::kUpgradeTool, "QuorvaneUpdate.exe");
    row("calendar tool", StoredNames::kCalendarTool, "WNL.exe");
    row("help file", StoredNames::kHelpFile, "帮助.chm");
    row("sms library", StoredNames::kSmsLibrary, "EUCPComm");
    row("section Sys", SettingsKeys::kSys, "Sys");
    // The tag differs from the stored text on purpose, so the row reports by meaning while the
    // comparison checks the literal.
    row("section dx", SettingsKeys::kSms, "dx");
    row("purchase range", SettingsKeys::kPurchaseRange, "CGJHJL");
    row("sales range", SettingsKeys::kSalesRange, "XSCHJL");
    row("company url", SettingsKeys::kCompanyUrl, "CompanyUrl");
    row("news url", SettingsKeys::kNewsUrl, "NewsUrl");
    row("autostart key", SettingsKeys::kAutostart, "RBKJZDYXSOFT");
    row("alarm quantity", SettingsKeys::kStockAlarmQuantity, "kcsl");
    row("alarm", SettingsKeys::kStockAlarm, "kcbj");
    row("sales cost", SettingsKeys::kSalesCost, "XSCB");
    row("chart kind", SettingsKeys::kChartKind, "XSFS");
    row("series 1", SettingsKeys::kChartSeries1, "XSNR1");
    row("series 2", SettingsKeys::kChartSeries2, "XSNR2");
    row("series 3", SettingsKeys::kChartSeries3, "XSNR3");
    row("daily prefix", SettingsKeys::kDailyPrefix, "DAY");
    row("company name", SettingsKeys::kCompanyName, "top1");
    row("company phone", SettingsKeys::kCompanyPhone, "top2");
    row("company address", SettingsKeys::kCompanyAddress, "top3");
    row("commission method", SettingsKeys::kCommissionMethod, "RBYGTC");
    row("commission rate", SettingsKeys::kCommissionRate, "EdYGTCBL");
    row("commission period", SettingsKeys::kCommissionPeriod, "RBYGTCSJD");
    row("layout folder", LayoutFiles::kFolder, "smnewcolumn");
    row("purchases layout", LayoutFiles::kPurchases, "cgjhcolumn.ini");
    row("purchase returns layout", LayoutFiles::kPurchaseReturns, "cgthcolumn.ini");
    row("sales layout", LayoutFiles::kSales, "xschcolumn.ini");
    row("sales returns layout", LayoutFiles::kSalesReturns, "xsthcolumn.ini");
    row("suppliers layout", LayoutFiles::kSuppliers, "ghscolumn.ini");
    row("other partners layout", LayoutFiles::kOtherPartners, "wldwcolumn.ini");
    row("customers layout", LayoutFiles::kCustomers, "khcolumn.ini");
}

void StoredNamesTest::names()
{
    QFETCH(QString, actual);
    QFETCH(QString, stored);
    // QCOMPARE prints both strings on failure, showing the old and the new text side by side.
    QCOMPARE(actual, stored);
}

// The lists keep their order too: the SMS details are stored and read back by position.
void StoredNamesTest::lists()
{
    // The generic parameter lets one lambda join any range whose elements convert to const char*,
    // whatever array size each header gives.
    const auto join = [](const auto &list) {
        QStringList out;
        for (const char *s : list)
            out << QString::fromUtf8(s);
        // With a comma as separator, an added, missing or moved entry changes the joined string
        // and fails the comparison.
        return out.join(QLatin1Char(','));
    };
    QCOMPARE(join(StoredNames::kCalculators), QStringLiteral("galculator,kcalc,xcalc"));
    // These are read back by position, so the expected string fixes both their order and their
    // count of seven.
    QCOMPARE(join(SettingsKeys::kSmsDetails),
             QStringLiteral("Edt_EntName,Edt_LinkName,Edt_LinkPhone,Edt_LinkMobile,Edt_Email,Edt_Address,Edt_PostCode"));
    QCOMPARE(join(LayoutFiles::kFields),
             QStringLiteral("version,columns,field,title,width,visible,footer,kind,text,format,align,checkBox"));
    // Even this value list keeps its order pinned, not just its members.
    QCOMPARE(join(LayoutFiles::kValues), QStringLiteral("none,sum,text,left,center,right"));
}

QTEST_GUILESS_MAIN(StoredNamesTest)
#include "tst_stored_names.moc"
