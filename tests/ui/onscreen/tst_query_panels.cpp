// A page's query panel opened in the main window as the program sizes it (a
// 1024x768 screen gives 1024x720), or in the debt statistics' window: the
// window does not grow for the panel,
// whatever its choices show, stays on the screen, keeps several rows of the
// list in view, and is the same size once the panel is closed (取消).
#include "Clock.h"
#include "DataGrid.h"
#include "MainWindow.h"
#include "OnScreenTest.h"
#include "PanelScrollArea.h"
#include "RecordingMessages.h"
#include "TestDatabase.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Rows of a list a person still works with while the panel is open.
constexpr int kLeastRows = PanelScrollArea::kListRows;

struct PanelPage {
    const char *name;
    QAction *Ui::MainWindow::*action;
    const char *opens;    // the button's object name or caption
    const char *tab = ""; // in a window of its own: the tab it is on
};

const PanelPage kPages[] = {
    {"purchase", &Ui::MainWindow::purchaseAction, "searchButton"},
    {"purchase return", &Ui::MainWindow::purchaseReturnAction, "searchButton"},
    {"sales", &Ui::MainWindow::salesAction, "searchButton"},
    {"customer return", &Ui::MainWindow::customerReturnAction, "searchButton"},
    {"stock", &Ui::MainWindow::stockAction, "searchButton"},
    {"product profit", &Ui::MainWindow::productProfitAction, "searchButton"},
    {"customer profit", &Ui::MainWindow::customerProfitAction, "查询(F5)"},
    {"employee profit", &Ui::MainWindow::employeeProfitAction, "查询(F5)"},
    {"income", &Ui::MainWindow::incomeAction, "openSearchButton"},
    {"customers", &Ui::MainWindow::customersAction, "openSearchButton"},
    {"suppliers", &Ui::MainWindow::suppliersAction, "openSearchButton"},
    {"other partners", &Ui::MainWindow::otherPartnersAction, "openSearchButton"},
    {"customer debts", &Ui::MainWindow::customerDebtsAction, "openDebtSearchButton"},
    {"customer repayments", &Ui::MainWindow::customerDebtsAction, "openRepaymentSearchButton", "还款统计"},
    {"supplier debts", &Ui::MainWindow::supplierDebtsAction, "openDebtSearchButton"},
};

// The controls of the page a person sees.
QList<QWidget *> shownControls(QWidget *page)
{
    QList<QWidget *> shown;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isVisible()
            && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)))
            shown << w;
    return shown;
}

// The rows the page's list has room for: its first shown grid (the one a
// panel sits above).
int rowsInView(QWidget *page)
{
    for (DataGrid *grid : page->findChildren<DataGrid *>()) {
        if (!grid->isVisible())
            continue;
        QTableView *view = grid->view();
        return view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
    }
    return -1;
}

QString geometryText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}

class TestQueryPanels : public QObject
{
    Q_OBJECT
private slots:
    void windowKeepsItsSize_data();
    void windowKeepsItsSize();
};

void TestQueryPanels::windowKeepsItsSize_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < int(std::size(kPages)); ++i)
        QTest::newRow(kPages[i].name) << i;
}

void TestQueryPanels::windowKeepsItsSize()
{
    QFETCH(int, page);
    const PanelPage &p = kPages[page];
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        (window.form().*p.action)->trigger();
        // The main window's page, or a window of its own (the debt statistics).
        QWidget *shownWindow = &window;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible() && !w->inherits("QMenu"))
                shownWindow = w;
        QWidget *shownPage = shownWindow == &window ? window.activePage() : shownWindow;
        QVERIFY(shownPage);
        QVERIFY(QTest::qWaitForWindowExposed(shownWindow));
        if (*p.tab) {
            auto *tabs = shownPage->findChild<QTabWidget *>();
            QVERIFY(tabs);
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QString::fromUtf8(p.tab))
                    tabs->setCurrentIndex(i);
        }
        QTest::qWait(50);
        const QRect before = shownWindow->frameGeometry();
        QVERIFY2(screen.contains(before), qPrintable(geometryText(before)));

        const QList<QWidget *> controlsBefore = shownControls(shownPage);
        QAbstractButton *open = nullptr;
        for (QAbstractButton *b : shownPage->findChildren<QAbstractButton *>())
            if (b->isVisible()
                && (b->objectName() == QLatin1String(p.opens) || b->text() == QString::fromUtf8(p.opens)))
                open = b;
        QVERIFY(open);
        QTest::mouseClick(open, Qt::LeftButton);
        QList<QWidget *> choices;
        QAbstractButton *cancel = nullptr;
        for (QWidget *control : shownControls(shownPage)) {
            if (controlsBefore.contains(control))
                continue;
            if (qobject_cast<QRadioButton *>(control))
                choices << control;
            else if (auto *b = qobject_cast<QAbstractButton *>(control);
                     b && b->text().startsWith(QStringLiteral("取消")))
                cancel = b;
        }
        QVERIFY2(cancel, "the panel did not open");

        // Each choice of the panel shows other boxes; none makes the window grow.
        QList<QWidget *> steps{nullptr};
        steps += choices;
        for (QWidget *choice : steps) {
            const QString shown = choice ? static_cast<QAbstractButton *>(choice)->text() : QStringLiteral("opened");
            if (choice)
                QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(5, choice->height() / 2));
            QTest::qWait(20);
            QVERIFY2(shownWindow->frameGeometry() == before,
                     qPrintable(shown + QStringLiteral(": ") + geometryText(shownWindow->frameGeometry())
                                + QStringLiteral(" was ") + geometryText(before)));
            const int rows = rowsInView(shownPage);
            QVERIFY2(rows >= kLeastRows, qPrintable(shown + QStringLiteral(": room for %1 rows").arg(rows)));
        }
        saveScreenshot(QStringLiteral("%1x%2-%3-query-open")
                           .arg(screen.width())
                           .arg(screen.height())
                           .arg(QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('-'))));

        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!cancel->isVisible());
        QTest::qWait(20);
        QCOMPARE(shownWindow->frameGeometry(), before);
        if (shownWindow != &window)
            shownWindow->close();
    }
    Clock::install(nullptr);
}

REGISTER_ON_SCREEN_TEST(TestQueryPanels)
#include "tst_query_panels.moc"
