// The report designer on a real screen: a size typed past the paper and a
// drag past its corner stop where the paper ends, and 页面设置 stays open,
// saying which band no longer fits, until the paper holds the page again.
#include "OnScreenTest.h"
#include "RecordingMessages.h"
#include "ReportDesigner.h"
#include "ReportHost.h"
#include "ReportPageSetupDialog.h"
#include "ReportTemplateInstaller.h"
#include "TestHome.h"
#include "ui_ReportDesigner.h"
#include "ui_ReportPageSetupDialog.h"

#include <QScreen>
#include <QtTest>

namespace {

ReportDesignCanvas::Selection find(const ReportDesigner &designer, const QString &objectName)
{
    const ReportPage &page = designer.editedTemplate().pages.first();
    for (int b = 0; b < page.bands.size(); ++b)
        for (int o = 0; o < page.bands.at(b).objects.size(); ++o)
            if (page.bands.at(b).objects.at(o).name == objectName)
                return {b, o};
    return {};
}

// Replaces what a spin box holds by typing, as a person does, and enters it.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

}

class TestReportDesignerBounds : public QObject
{
    Q_OBJECT
private slots:
    void typedAndDraggedSizesStayOnThePaper();
};

void TestReportDesignerBounds::typedAndDraggedSizesStayOnThePaper()
{
    TestHome home;
    RecordingMessages messages;
    ReportTemplateInstaller::installMissing();
    ReportHost host;
    QVERIFY(host.loadTemplate(QStringLiteral("XSDJ.chm"))); // A5 landscape: 210 × 148 mm, margins of 8 mm
    ReportDesigner designer(host);
    QVERIFY(showActive(&designer));
    Ui::ReportDesigner &form = designer.form();
    ReportDesignCanvas *canvas = designer.canvas();

    // The operator line, clicked, then dragged far past the paper's corner.
    const ReportDesignCanvas::Selection operatorLine = find(designer, QStringLiteral("mkdr"));
    const QPoint start = canvas->objectRect(operatorLine.band, operatorLine.object).center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, start);
    QCOMPARE(canvas->selection(), operatorLine);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, start + QPoint(10, 10));
    QTest::mouseMove(canvas, start + QPoint(2000, 2000));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(2000, 2000));
    QCOMPARE(canvas->selectedObject()->x, 202.0);
    QCOMPARE(canvas->selectedObject()->y, 140.0);
    QCOMPARE(form.xSpin->value(), 202.0);

    // A width typed far past the paper: the box takes no digit that would go
    // past its longer side; the paper's full width it takes.
    typeInto(form.widthSpin, QStringLiteral("99999"));
    QVERIFY(form.widthSpin->value() <= 210.0);
    QCOMPARE(canvas->selectedObject()->width, form.widthSpin->value());
    typeInto(form.widthSpin, QStringLiteral("210"));
    QCOMPARE(canvas->selectedObject()->width, 210.0);
    const QSize screen = designer.screen()->size();
    const QString size = QStringLiteral("%1x%2-").arg(screen.width()).arg(screen.height());
    QTest::qWait(100); // painted before the picture is taken
    saveScreenshot(size + QStringLiteral("report-designer-bounds"));

    // Paper 50 mm high holds 34 mm between the margins: the 43 mm page header does not fit.
    ReportPageSetupDialog dialog(designer.editedTemplate().pages.first(), &designer);
    QVERIFY(showActive(&dialog));
    dialog.form().paperCombo->setCurrentIndex(dialog.form().paperCombo->count() - 1); // 自定义
    typeInto(dialog.form().widthSpin, QStringLiteral("50"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.entries().size(), 1);
    QVERIFY2(messages.last().contains(QStringLiteral("“PageHeader1”：高度 43")), qPrintable(messages.last()));
    QTest::qWait(100);
    saveScreenshot(size + QStringLiteral("report-page-setup-refused"));
    // Paper that holds the page header and the operator line, 140 mm down, is taken.
    typeInto(dialog.form().widthSpin, QStringLiteral("160"));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(designer.applyPageSetup(dialog.applyTo(designer.editedTemplate().pages.first())));
    QCOMPARE(designer.editedTemplate().pages.first().size(), QSizeF(210, 160));
    QCOMPARE(messages.entries().size(), 1);
    designer.undoStack().clear(); // closing asks nothing
}

REGISTER_ON_SCREEN_TEST(TestReportDesignerBounds)
#include "tst_report_designer_bounds.moc"
