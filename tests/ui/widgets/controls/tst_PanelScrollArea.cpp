#include "ControlsTest.h"
#include "DataGrid.h"
#include "PanelScrollArea.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page of a query panel of `fields` boxes over a list, 600x300, the panel closed.
struct Page {
    QWidget window;
    QWidget *panel = new QWidget;
    DataGrid *list = new DataGrid;
    PanelScrollArea *area = nullptr;

    explicit Page(int fields)
    {
        auto *fieldsLayout = new QVBoxLayout(panel);
        for (int i = 0; i < fields; ++i)
            fieldsLayout->addWidget(new QLineEdit);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(list, 1);
        panel->hide();
        area = PanelScrollArea::wrap(panel, list);
        window.resize(600, 300);
        showActive(&window);
    }

    int rowsInView() const
    {
        const QTableView *view = list->view();
        return view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
    }
};

}

class PanelScrollAreaTest : public QObject
{
    Q_OBJECT
private slots:
    void tallPanelScrollsAndTheWindowKeepsItsSize();
    void shortPanelTakesItsHeight();
};

// A panel twice the page's height: the window stays as it was, the list keeps
// its rows and the panel scrolls; closed, the list has its height back.
void PanelScrollAreaTest::tallPanelScrollsAndTheWindowKeepsItsSize()
{
    Page page(20);
    QVERIFY(!page.area->isVisible());
    const int listMinimum = page.list->minimumHeight();
    page.panel->show();
    QVERIFY(page.area->isVisible());
    QTRY_VERIFY(page.area->verticalScrollBar()->isVisible());
    QCOMPARE(page.window.size(), QSize(600, 300));
    QVERIFY(page.window.minimumSizeHint().height() <= 300);
    QVERIFY2(page.rowsInView() >= PanelScrollArea::kListRows, qPrintable(QString::number(page.rowsInView())));

    page.panel->hide();
    QVERIFY(!page.area->isVisible());
    QVERIFY(page.panel->isHidden());
    QCOMPARE(page.list->minimumHeight(), listMinimum);
    QCOMPARE(page.window.size(), QSize(600, 300));
}

void PanelScrollAreaTest::shortPanelTakesItsHeight()
{
    Page page(2);
    page.panel->show();
    QTRY_COMPARE(page.area->height(), page.panel->sizeHint().height());
    QTRY_VERIFY(!page.area->verticalScrollBar()->isVisible());
    QVERIFY(page.panel->isVisible());
}

REGISTER_CONTROLS_TEST(PanelScrollAreaTest)
#include "tst_PanelScrollArea.moc"
