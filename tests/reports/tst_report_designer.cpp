// The report designer: selecting, moving, editing, undo, saving, and the next
// print using what was saved.
#include "AppPaths.h"
#include "RecordingMessages.h"
#include "ReportDesigner.h"
#include "ReportFixture.h"
#include "ReportHost.h"
#include "ReportPageSetupDialog.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "ReportTestKit.h"
#include "TestHome.h"
#include "ui_ReportDesigner.h"
#include "ui_ReportPageSetupDialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QtTest>

#include <sys/stat.h>

using ReportTestKit::texts;

// init gives each test a fresh home, message recorder and report host with the templates
// installed, and cleanup releases them again. Designers are opened over a template's fixture, and
// objects are found by name.
class ReportDesignerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movedAndEditedTextAppearsInTheNextPrint();
    void mouseDragMovesSnappedToTheGrid();
    void undoAndRedoWalkTheHistory();
    void addsAndDeletesObjectsAndBands();
    void fieldListInsertsAFieldReference();
    void bandReprintIsOfferedForMasterAndDetailHeadings();
    void closingUnsavedAsksAndKeepsTheFileWhenTold();
    void failedSaveIsReportedAndKeepsTheChanges();
    void sizesStayWithinThePage();
    void printTextsShowAsTypedAndStayOutOfTheFile();
    void onlyAnImageFileOfBoundedSizeIsTaken_data();
    void onlyAnImageFileOfBoundedSizeIsTaken();

private:
    // Returns null when the fixture is missing or invalid, when it cannot be applied, or when the
    // window never shows, so each test starts with QVERIFY(designer).
    std::unique_ptr<ReportDesigner> openDesigner(const QString &templateName,
                                                 const std::optional<PrintHeader> &header = std::nullopt,
                                                 const QString &operatorName = {});
    // Returns the band and object indexes of the first object with that name on page one, or an
    // empty Selection when there is none.
    ReportDesignCanvas::Selection find(ReportDesigner &designer, const QString &objectName);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<ReportHost> m_host;
};

void ReportDesignerTest::init()
{
    // The home is made before installMissing, so the templates are installed into it.
    m_home = std::make_unique<TestHome>();
    m_messages = std::make_unique<RecordingMessages>();
    m_host = std::make_unique<ReportHost>();
    ReportTemplateInstaller::installMissing();
}

void ReportDesignerTest::cleanup()
{
    // Releases in reverse order of creation, so the host and recorder go before the home they use.
    m_host.reset();
    m_messages.reset();
    m_home.reset();
}

// The designer as a print opens it over the template's fixture; a header and
// operator given are this print's instead of the fixture's.
std::unique_ptr<ReportDesigner> ReportDesignerTest::openDesigner(const QString &templateName,
                                                                 const std::optional<PrintHeader> &header,
                                                                 const QString &operatorName)
{
    QString error;
    // The error text is not used; any failure to load just yields null.
    std::optional<ReportFixture> fixture = ReportFixture::load(fixturePath(templateName + ".json"), &error);
    if (!fixture)
        return nullptr;
    // The header and operator are replaced together: once a header is given, an empty operator
    // name also replaces the fixture's operator.
    if (header) {
        fixture->header = header;
        fixture->operatorName = operatorName;
    }
    if (!fixture->applyTo(*m_host))
        return nullptr;
    auto designer = std::make_unique<ReportDesigner>(*m_host);
    designer->resize(1300, 850);
    designer->show();
    // The designer must be on screen before the tests send it key and mouse events.
    if (!QTest::qWaitForWindowExposed(designer.get()))
        return nullptr;
    return designer;
}

ReportDesignCanvas::Selection ReportDesignerTest::find(ReportDesigner &designer, const QString &objectName)
{
    const ReportPage &page = designer.editedTemplate().pages.first();
    for (int b = 0; b < page.bands.size(); ++b)
        for (int o = 0; o < page.bands.at(b).objects.size(); ++o)
            if (page.bands.at(b).objects.at(o).name == objectName)
                return {b, o};
    return {};
}

void ReportDesignerTest::movedAndEditedTextAppearsInTheNextPrint()
{
    const auto designer = openDesigner("XSDJ.chm");
    QVERIFY(designer);
    ReportDesignCanvas *canvas = designer->canvas();

    // The operator line set by the print: move it 3 mm right and 1 mm down with the keys.
    const ReportDesignCanvas::Selection operatorLine = find(*designer, "mkdr");
    // Each arrow key moves the selected object by 1 mm, and Shift with Right widens it by 1 mm; so
    // three Rights, one Down and one Shift+Right give x + 3, y + 1 and width + 1.
    canvas->select(operatorLine);
    canvas->setFocus();
    const ReportObject before = *canvas->selectedObject();
    QCOMPARE(designer->form().widthSpin->value(), before.width); // the inspector shows where it stands
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier); // one millimetre wider
    QCOMPARE(canvas->selectedObject()->x, before.x + 3);
    QCOMPARE(canvas->selectedObject()->y, before.y + 1);
    QCOMPARE(canvas->selectedObject()->width, before.width + 1);
    QCOMPARE(designer->form().xSpin->value(), before.x + 3);

    // A label edited through the inspector.
    const ReportDesignCanvas::Selection previousDebt = find(*designer, "mwqqk");
    // The label is taken to be the object just before mwqqk in the same band.
    const ReportDesignCanvas::Selection label = {previousDebt.band, previousDebt.object - 1};
    canvas->select(label);
    QCOMPARE(designer->form().textEdit->toPlainText(), QStringLiteral("上次欠款："));
    designer->form().textEdit->setPlainText("前欠：");
    QVERIFY(designer->isModified());
    // While there are unsaved changes, the window title ends in " *"; saving clears the modified
    // state.
    QVERIFY(designer->windowTitle().endsWith(" *"));
    QVERIFY(designer->save());
    QVERIFY(!designer->isModified());

    // The file holds the design, and not this print's figures.
    const ReportTemplate saved = *ReportTemplateFile::load(AppPaths::filePath("XSDJ.chm")).report;
    // The file keeps the template's own texts: 开单人： without the operator's name, and 0 for the
    // debt figure.
    QCOMPARE(saved.findObject("mkdr")->x, before.x + 3);
    QCOMPARE(saved.findObject("mkdr")->text, QStringLiteral("开单人："));
    QCOMPARE(saved.findObject("mwqqk")->text, QStringLiteral("0"));
    QCOMPARE(saved.pages[0].bands[label.band].objects[label.object].text, QStringLiteral("前欠："));

    // The next print reads the saved template.
    ReportHost next;
    QString error;
    // A fresh host applies the same fixture, so the template it prints is the one read back from
    // the saved file.
    QVERIFY(ReportFixture::load(fixturePath("XSDJ.chm.json"), &error)->applyTo(next));
    const ReportPrepareResult r = next.prepare();
    QVERIFY(r.ok());
    bool relabelled = false;
    for (const PreparedItem &item : r.report->pages.first().items) {
        relabelled = relabelled || item.text == QStringLiteral("前欠：");
        if (item.object->name == "mkdr") {
            // The printed left edge is the 8 mm margin plus the saved x, for example 8 + x + 3
            // here.
            QCOMPARE(item.rect.left(), 8 + before.x + 3);
            QCOMPARE(item.text, QStringLiteral("开单人：张三"));
        }
    }
    QVERIFY(relabelled);
}

void ReportDesignerTest::mouseDragMovesSnappedToTheGrid()
{
    const auto designer = openDesigner("xsbb.chm");
    QVERIFY(designer);
    ReportDesignCanvas *canvas = designer->canvas();
    const ReportDesignCanvas::Selection target = find(*designer, "mkdr");
    const QRectF r = canvas->objectRect(target.band, target.object);
    const QPoint start = r.center().toPoint();
    const double s = canvas->scale();
    // The offsets in millimetres are turned into canvas pixels with the canvas scale.
    const QPoint end = start + QPoint(qRound(10.3 * s), qRound(-4.2 * s));
    const double x = designer->editedTemplate().pages[0].bands[target.band].objects[target.object].x;
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QCOMPARE(canvas->selection(), target);
    // This move event is built by hand so that it carries the held left button during the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), canvas->mapToGlobal(QPointF(end)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
    const ReportObject &moved = designer->editedTemplate().pages[0].bands[target.band].objects[target.object];
    // Positions snap to whole millimetres: y goes from 9 to 9 − 4.2 = 4.8, which rounds to 5, and
    // x to round(x + 10.3).
    QCOMPARE(moved.x, std::round(x + 10.3));
    QCOMPARE(moved.y, 9.0 - 4); // up by 4.2 mm, snapped to whole millimetres
    // The whole drag is one undo step.
    QCOMPARE(designer->undoStack().count(), 1);
}

void ReportDesignerTest::undoAndRedoWalkTheHistory()
{
    const auto designer = openDesigner("kcck.chm");
    QVERIFY(designer);
    const ReportTemplate original = designer->editedTemplate();
    ReportDesignCanvas *canvas = designer->canvas();
    canvas->select(find(*designer, "mcaption"));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down); // one step: key moves of one object merge
    designer->form().boldCheck->setChecked(false);
    // Two steps: the two merged key moves and the bold change.
    QCOMPARE(designer->undoStack().count(), 2);
    const ReportTemplate changed = designer->editedTemplate();
    designer->undoStack().undo();
    designer->undoStack().undo();
    // Undoing every step restores the original template and clears the modified state.
    QVERIFY(designer->editedTemplate() == original);
    QVERIFY(!designer->isModified());
    QVERIFY(designer->form().boldCheck->isChecked()); // the inspector shows the restored object
    designer->undoStack().redo();
    designer->undoStack().redo();
    QVERIFY(designer->editedTemplate() == changed);

    // Page setup is one step too.
    ReportPage page = designer->editedTemplate().pages.first();
    page.landscape = false;
    designer->applyPageSetup(page);
    QVERIFY(!designer->editedTemplate().pages.first().landscape);
    designer->undoStack().undo();
    QVERIFY(designer->editedTemplate() == changed);
}

// The band property a continuation page needs: offered on the master band and
// the detail header only, shown as the template has it, and edited like any other.
void ReportDesignerTest::bandReprintIsOfferedForMasterAndDetailHeadings()
{
    const auto designer = openDesigner("KHLR.chm");
    QVERIFY(designer);
    ReportDesignCanvas *canvas = designer->canvas();
    QCheckBox *reprint = designer->form().reprintCheck;
    // Returns the first band of that kind on page one, or −1 if there is none.
    auto bandIndex = [&](ReportBandKind kind) {
        const ReportPage &page = designer->editedTemplate().pages.first();
        for (int b = 0; b < page.bands.size(); ++b)
            if (page.bands.at(b).kind == kind)
                return b;
        return -1;
    };
    for (const auto &[kind, offered] : {std::pair{ReportBandKind::PageHeader, false},
                                        std::pair{ReportBandKind::MasterData, true},
                                        std::pair{ReportBandKind::DetailHeader, true},
                                        std::pair{ReportBandKind::DetailData, false}}) {
        // An object index of −1 selects the band itself instead of one of its objects.
        canvas->select({bandIndex(kind), -1});
        // isVisibleTo asks about visibility relative to the designer, not whether the check box is
        // on screen.
        QCOMPARE(reprint->isVisibleTo(designer.get()), offered);
        if (offered)
            QVERIFY(reprint->isChecked());
    }
    const int header = bandIndex(ReportBandKind::DetailHeader);
    canvas->select({header, -1});
    // Clicking unchecks the box, which clears the band's flag; undo sets the flag again and the
    // box follows it.
    QTest::mouseClick(reprint, Qt::LeftButton);
    QVERIFY(!designer->editedTemplate().pages.first().bands.at(header).reprintOnNewPage);
    designer->undoStack().undo();
    QVERIFY(designer->editedTemplate().pages.first().bands.at(header).reprintOnNewPage);
    QVERIFY(reprint->isChecked());
}

void ReportDesignerTest::addsAndDeletesObjectsAndBands()
{
    const auto designer = openDesigner("cgbb.chm");
    QVERIFY(designer);
    ReportDesignCanvas *canvas = designer->canvas();
    const int bands = designer->editedTemplate().pages.first().bands.size();
    // With the selection cleared, the new object lands in the master band, as the next comment
    // says.
    canvas->select({});
    designer->addObject(ReportObjectType::Text);
    // Without a selected band a new object goes into the master band.
    const ReportObject *added = designer->editedTemplate().findObject("Memo1");
    QVERIFY(added);
    QCOMPARE(canvas->selectedObject()->name, QStringLiteral("Memo1"));
    QCOMPARE(designer->editedTemplate().pages[0].bands[canvas->selection().band].kind, ReportBandKind::MasterData);
    const double memoX = added->x;
    // The barcode is placed beside the new text object, so its x differs from memoX.
    designer->addObject(ReportObjectType::Barcode);
    QCOMPARE(canvas->selectedObject()->name, QStringLiteral("Barcode1"));
    QVERIFY(canvas->selectedObject()->x != memoX); // beside reportText, not over it
    designer->deleteSelection();
    QVERIFY(!designer->editedTemplate().findObject("Barcode1"));

    // The new group header goes in at index 2 and becomes the selection, so the next delete
    // removes the band itself.
    designer->addBand(ReportBandKind::GroupHeader);
    const ReportPage &page = designer->editedTemplate().pages.first();
    QCOMPARE(page.bands.size(), bands + 1);
    QCOMPARE(page.bands.at(2).kind, ReportBandKind::GroupHeader); // after the page header, before the rows
    // Deleting a band asks first; the yes answer lets it go, and the question names GroupHeader1.
    m_messages->answer(true);
    designer->deleteSelection();
    QCOMPARE(designer->editedTemplate().pages.first().bands.size(), bands);
    QVERIFY(m_messages->last().contains("GroupHeader1"));
}

void ReportDesignerTest::fieldListInsertsAFieldReference()
{
    const auto designer = openDesigner("XSDJ.chm");
    QVERIFY(designer);
    // The field list has one top-level entry per bound data set, two for XSDJ.chm.
    QCOMPARE(designer->form().fieldTree->topLevelItemCount(), 2);
    designer->canvas()->select(find(*designer, "kdr"));
    designer->form().textEdit->setPlainText("经手：");
    // With the cursor at the end, the field reference is appended after the typed text as [data
    // set."field"].
    designer->form().textEdit->moveCursor(QTextCursor::End);
    designer->insertField("RMDBDataSet1", "出货人");
    QCOMPARE(designer->editedTemplate().findObject("kdr")->text, QStringLiteral("经手：[RMDBDataSet1.\"出货人\"]"));
}

void ReportDesignerTest::closingUnsavedAsksAndKeepsTheFileWhenTold()
{
    // The file's bytes are read before the designer opens, so the later comparison proves the file
    // was never written.
    const QByteArray file = [] {
        QFile f(AppPaths::filePath("CGDJ.chm"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const auto designer = openDesigner("CGDJ.chm");
    QVERIFY(designer);
    designer->canvas()->select(find(*designer, "kdr"));
    designer->canvas()->setFocus();
    QTest::keyClick(designer->canvas(), Qt::Key_Left);
    // No to the save question closes without saving; the edit still reaches the host the designer
    // was opened over.
    m_messages->answer(false);
    designer->reject();
    QVERIFY(!designer->isVisible());
    QVERIFY(m_messages->last().contains("是否保存"));
    QFile f(AppPaths::filePath("CGDJ.chm"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file);
    // The preview the designer returns to shows the change.
    QVERIFY(m_host->reportTemplate() == designer->editedTemplate());
}

void ReportDesignerTest::failedSaveIsReportedAndKeepsTheChanges()
{
    const auto designer = openDesigner("KHLR.chm");
    QVERIFY(designer);
    designer->canvas()->select(find(*designer, "mcaption"));
    designer->canvas()->setFocus();
    QTest::keyClick(designer->canvas(), Qt::Key_Down);
    // The template file became a folder meanwhile: the rename over it fails.
    QVERIFY(QFile::remove(AppPaths::filePath("KHLR.chm")));
    QVERIFY(QDir().mkdir(AppPaths::filePath("KHLR.chm")));
    QVERIFY(!designer->save());
    QVERIFY(m_messages->last().contains("KHLR.chm"));
    QVERIFY(designer->isModified());
    QVERIFY(QFileInfo(AppPaths::filePath("KHLR.chm")).isDir());
}

// The position, size and band boxes, the mouse and the keys keep to what the
// page holds, as the file allows it; a page setup whose paper would no longer
// hold a band is refused by name, in the dialog and in the designer alike.
void ReportDesignerTest::sizesStayWithinThePage()
{
    const auto designer = openDesigner("XSDJ.chm"); // A5 landscape: 210 × 148 mm, margins of 8 mm
    QVERIFY(designer);
    Ui::ReportDesigner &form = designer->form();
    ReportDesignCanvas *canvas = designer->canvas();
    const ReportDesignCanvas::Selection operatorLine = find(*designer, "mkdr");
    canvas->select(operatorLine);
    // On 210 × 148 mm paper with 8 mm margins, x can reach 210 − 8 = 202 and y 148 − 8 = 140,
    // while width and height may reach the whole paper.
    QCOMPARE(form.xSpin->maximum(), 202.0);
    QCOMPARE(form.ySpin->maximum(), 140.0);
    QCOMPARE(form.widthSpin->maximum(), 210.0);
    QCOMPARE(form.heightSpin->maximum(), 148.0);

    // Dragged far past the paper's corner, the object stops where the paper ends.
    const QPoint start = canvas->objectRect(operatorLine.band, operatorLine.object).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, start + QPoint(5, 5));
    QTest::mouseMove(canvas, start + QPoint(3000, 3000));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(3000, 3000));
    // A drag far past the paper stops at those same limits of 202 and 140, and the x box shows the
    // clamped value.
    QCOMPARE(canvas->selectedObject()->x, 202.0);
    QCOMPARE(canvas->selectedObject()->y, 140.0);
    QCOMPARE(form.xSpin->value(), 202.0);

    form.widthSpin->setValue(1e6);
    // A width typed far too large is clamped to 210 mm.
    QCOMPARE(canvas->selectedObject()->width, 210.0);
    canvas->setFocus();
    // At x 202 the Right key moves no further, and at width 210 Shift+Right widens no more.
    QTest::keyClick(canvas, Qt::Key_Right);
    QCOMPARE(canvas->selectedObject()->x, 202.0);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(canvas->selectedObject()->width, 210.0);

    canvas->select({operatorLine.band, -1});
    // The band height may be at most 148 − 2 × 8 = 132 mm, and a larger value typed is clamped to
    // it.
    QCOMPARE(form.bandHeightSpin->maximum(), 132.0); // between the margins
    form.bandHeightSpin->setValue(500);
    QCOMPARE(canvas->selectedBand()->height, 132.0);
    designer->undoStack().undo();
    // After the band change is undone, the template saves and the file still loads.
    QVERIFY(designer->save());
    QVERIFY(ReportTemplateFile::load(AppPaths::filePath("XSDJ.chm")).report);

    // Paper 50 mm high leaves 34 mm between the margins: the 43 mm page header no longer fits.
    const ReportTemplate before = designer->editedTemplate();
    const int steps = designer->undoStack().count();
    ReportPage low = before.pages.first();
    low.paperName = "Custom";
    low.paperWidth = 50;
    low.paperHeight = 210;
    // Page setup is refused as a whole: a message names the band and its height, and neither the
    // template nor the undo history changes.
    QVERIFY(!designer->applyPageSetup(low));
    QVERIFY2(m_messages->last().contains("页面设置没有改动") && m_messages->last().contains("“PageHeader1”：高度 43"),
             qPrintable(m_messages->last()));
    QVERIFY(designer->editedTemplate() == before);
    QCOMPARE(designer->undoStack().count(), steps);

    ReportPageSetupDialog dialog(before.pages.first());
    QCOMPARE(dialog.form().widthSpin->minimum(), 10.0);
    QCOMPARE(dialog.form().heightSpin->maximum(), 3000.0);
    dialog.form().paperCombo->setCurrentIndex(dialog.form().paperCombo->count() - 1); // 自定义
    dialog.form().widthSpin->setValue(50);
    dialog.form().heightSpin->setValue(210);
    dialog.accept();
    // The dialog refuses the same paper by staying open, and names the same band.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(m_messages->last().contains("“PageHeader1”：高度 43"));
    // Paper that holds everything is taken (the operator line now starts 140 mm down).
    dialog.form().widthSpin->setValue(160);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(designer->applyPageSetup(dialog.applyTo(before.pages.first())));
    QCOMPARE(designer->editedTemplate().pages.first().paperWidth, 160.0);
}

// The print's own texts (header, operator) show in the designer and its
// preview as the print shows them, brackets and all; saved, the file keeps the
// template's texts, whatever the object is called by then. What is typed in
// the designer is the template's own text, read for [expressions].
void ReportDesignerTest::printTextsShowAsTypedAndStayOutOfTheFile()
{
    const QString templateCaption =
        ReportTemplateFile::load(AppPaths::filePath("XSDJ.chm")).report->findObject("mcaption")->text;
    // The header and operator contain brackets on purpose. They must show literally and never be
    // read as expressions.
    const auto designer = openDesigner("XSDJ.chm", PrintHeader{"甲公司[1+1]", "[", "]"}, "[a]");
    QVERIFY(designer);
    ReportDesignCanvas *canvas = designer->canvas();
    canvas->select(find(*designer, "mcaption"));
    QCOMPARE(designer->form().textEdit->toPlainText(), QStringLiteral("甲公司[1+1]商品销售单"));
    ReportPrepareResult r = m_host->prepare(designer->editedTemplate());
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    QCOMPARE(texts(*r.report, "mcaption").first(), QStringLiteral("甲公司[1+1]商品销售单"));
    // The phone and address are joined around their labels as given, brackets included.
    QCOMPARE(texts(*r.report, "mcaption1").first(), QStringLiteral("电话：[   地址：]"));
    QCOMPARE(texts(*r.report, "mkdr").first(), QStringLiteral("开单人：[a]"));

    // Renamed and moved, then saved.
    designer->form().objectNameEdit->setText("title");
    // setText does not emit editingFinished, so the signal is emitted by hand to make the designer
    // take the new name.
    emit designer->form().objectNameEdit->editingFinished();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down);
    canvas->select(find(*designer, "mkdr"));
    designer->form().textEdit->setPlainText("开单人：[Page#]");
    QVERIFY(designer->save());
    const QByteArray bytes = [] {
        QFile f(AppPaths::filePath("XSDJ.chm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The saved bytes hold neither the print's header nor its operator.
    QVERIFY(!bytes.contains("甲公司") && !bytes.contains("[a]"));
    const ReportTemplate saved = *ReportTemplateFile::fromJson(bytes, nullptr);
    // The renamed object still saves the template caption read before the designer opened.
    QCOMPARE(saved.findObject("title")->text, templateCaption);
    QCOMPARE(saved.findObject("mkdr")->text, QStringLiteral("开单人：[Page#]"));
    r = m_host->prepare(designer->editedTemplate());
    QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text()) : "");
    // Text typed in the designer is the template's own text, so [Page#] is evaluated and prints as
    // 1 on the first page.
    QCOMPARE(texts(*r.report, "mkdr").first(), QStringLiteral("开单人：1"));
    QCOMPARE(texts(*r.report, "title").first(), QStringLiteral("甲公司[1+1]商品销售单"));
}

void ReportDesignerTest::onlyAnImageFileOfBoundedSizeIsTaken_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    // An empty expected message means the image must be added.
    QTest::newRow("a picture") << "png" << "";
    QTest::newRow("named pipe") << "fifo" << "不是普通文件";
    QTest::newRow("endless device") << "/dev/zero" << "不是普通文件";
    QTest::newRow("file over the size an image may have") << "huge" << "超过 64 MB";
    QTest::newRow("text that is no picture") << "text" << "无法读取图片";
}

// The designer reads an image whole into the template: a pipe or a device
// never hangs or floods it, and an oversize file is refused unread, by name.
void ReportDesignerTest::onlyAnImageFileOfBoundedSizeIsTaken()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    const auto designer = openDesigner("cgbb.chm");
    QVERIFY(designer);
    QString path = m_home->file("picture");
    if (file == QLatin1String("png")) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "PNG"));
    } else if (file == QLatin1String("fifo")) {
        // A pipe with no writer blocks whoever tries to read it, so the designer must refuse it
        // without reading.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (file == QLatin1String("huge")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is resized without writing any data, to 65 × 1024 × 1024 = 68,157,440 bytes,
        // just above the 64 MB the message names.
        QVERIFY(f.resize(65LL * 1024 * 1024));
    } else if (file == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    } else {
        // Any other row names a path of its own, such as /dev/zero, which is used as given.
        path = file;
    }
    // Counts the image objects on page one, before and after the add.
    auto imageCount = [&] {
        int n = 0;
        for (const ReportBand &band : designer->editedTemplate().pages.first().bands)
            for (const ReportObject &o : band.objects)
                n += o.type == ReportObjectType::Image;
        return n;
    };
    const int before = imageCount();
    const bool added = designer->addImage(path);
    // The add succeeds exactly in the row that expects no message; a refused file adds nothing and
    // shows one message.
    QCOMPARE(added, says.isEmpty());
    QCOMPARE(imageCount(), before + (added ? 1 : 0));
    if (added) {
        QVERIFY(m_messages->entries().isEmpty());
        return;
    }
    QCOMPARE(m_messages->entries().size(), 1);
    QVERIFY2(m_messages->last().contains(says), qPrintable(m_messages->last()));
    // The message names the refused path in the platform's native separators.
    QVERIFY(m_messages->last().contains(QDir::toNativeSeparators(path)));
}

QTEST_MAIN(ReportDesignerTest)
#include "tst_report_designer.moc"
