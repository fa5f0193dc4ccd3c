// The print header dialog over filename.ini.
#include "PrintHeaderDialog.h"
#include "ReportHost.h"
#include "ReportTemplateInstaller.h"
#include "SettingsFile.h"
#include "TestHome.h"
#include "ui_PrintHeaderDialog.h"

#include <QtTest>

// Checks how the print header dialog loads and stores the Sys keys top1, top2 and top3 through
// SettingsFile, each test in its own TestHome.
class PrintHeaderDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void cancelledEditsNeverComeBack();
    void missingKeysShowEmptyEdits();
    void okStoresChangedValuesAsTyped();
    void okOnAFreshInstallWritesAllThree();
    void theNextPrintShowsTheNewHeader();
};

namespace {
// QVERIFY in this void helper returns only from the helper, so a window that never appears is
// recorded as a failure while the caller carries on.
void showAndSettle(QDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}
}

void PrintHeaderDialogTest::cancelledEditsNeverComeBack()
{
    TestHome home;
    SettingsFile settings;
    settings.writeString("Sys", "top1", "星光文具");
    settings.writeString("Sys", "top2", "0755-1234");
    settings.writeString("Sys", "top3", "北京路1号");
    PrintHeaderDialog dialog;
    showAndSettle(dialog);
    Ui::PrintHeaderDialog &ui = dialog.form();
    QCOMPARE(ui.companyNameEdit->text(), QStringLiteral("星光文具"));
    // The typed name and the cleared address are thrown away on cancel: the file keeps top1, and
    // showing the dialog again reloads all three edits from it.
    ui.companyNameEdit->setText("打错的名称");
    ui.addressEdit->clear();
    QTest::mouseClick(ui.cancelButton, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(settings.readString("Sys", "top1"), QStringLiteral("星光文具"));

    showAndSettle(dialog);
    QCOMPARE(ui.companyNameEdit->text(), QStringLiteral("星光文具"));
    QCOMPARE(ui.phoneEdit->text(), QStringLiteral("0755-1234"));
    QCOMPARE(ui.addressEdit->text(), QStringLiteral("北京路1号"));
    dialog.reject();
}

void PrintHeaderDialogTest::missingKeysShowEmptyEdits()
{
    TestHome home;
    SettingsFile settings;
    settings.writeString("Sys", "top1", "星光文具");
    PrintHeaderDialog dialog;
    // The phone edit is filled before showing, yet it shows empty, because showing reloads every
    // edit and top2 is missing.
    dialog.form().phoneEdit->setText("上次留下的电话");
    showAndSettle(dialog);
    QCOMPARE(dialog.form().companyNameEdit->text(), QStringLiteral("星光文具"));
    QCOMPARE(dialog.form().phoneEdit->text(), QString());
    QCOMPARE(dialog.form().addressEdit->text(), QString());
    dialog.reject();
}

void PrintHeaderDialogTest::okStoresChangedValuesAsTyped()
{
    TestHome home;
    SettingsFile settings;
    settings.writeString("Sys", "top1", "星光文具");
    settings.writeString("Sys", "kcsl", "5");
    PrintHeaderDialog dialog;
    showAndSettle(dialog);
    // The phone is stored with its spaces, and the unchanged top1 and the unrelated kcsl key keep
    // their values.
    dialog.form().phoneEdit->setText(" 0755-1234 ");
    QTest::mouseClick(dialog.form().okButton, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(settings.readString("Sys", "top1"), QStringLiteral("星光文具"));
    QCOMPARE(settings.readString("Sys", "top2"), QStringLiteral(" 0755-1234 "));
    // An address left empty, as it was missing, is not written.
    QVERIFY(!settings.hasKey("Sys", "top3"));
    QCOMPARE(settings.readString("Sys", "kcsl"), QStringLiteral("5"));
}

void PrintHeaderDialogTest::okOnAFreshInstallWritesAllThree()
{
    TestHome home;
    SettingsFile settings;
    // With no settings file at all, accepting writes all three keys, even the two left empty.
    QVERIFY(!settings.exists());
    PrintHeaderDialog dialog;
    showAndSettle(dialog);
    dialog.form().companyNameEdit->setText("星光文具");
    dialog.accept();
    QVERIFY(settings.hasKey("Sys", "top1"));
    QVERIFY(settings.hasKey("Sys", "top2"));
    QVERIFY(settings.hasKey("Sys", "top3"));
    QCOMPARE(settings.readString("Sys", "top1"), QStringLiteral("星光文具"));
}

void PrintHeaderDialogTest::theNextPrintShowsTheNewHeader()
{
    TestHome home;
    // The templates are put in place first, so the XSDJ.chm template can be loaded below.
    ReportTemplateInstaller::installMissing();
    PrintHeaderDialog dialog;
    showAndSettle(dialog);
    dialog.form().companyNameEdit->setText("星光文具");
    dialog.form().addressEdit->setText("北京路1号");
    dialog.accept();

    ReportHost host;
    host.bindDataSets(ReportDataSet({"客户"}), ReportDataSet({"Peocode"}));
    QVERIFY(host.loadTemplate("XSDJ.chm"));
    // The caption joins the stored company name with the title given here, and the address line
    // puts a label before the stored address.
    host.setReportHeader("商品销售单", "张三");
    QCOMPARE(host.objectText("mcaption"), QStringLiteral("星光文具商品销售单"));
    QCOMPARE(host.objectText("mcaption1"), QStringLiteral(" 地址：北京路1号"));
}

QTEST_MAIN(PrintHeaderDialogTest)
#include "tst_print_header_dialog.moc"
