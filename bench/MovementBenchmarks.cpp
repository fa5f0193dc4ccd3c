#include "MovementBenchmarks.h"

#include "BenchSupport.h"
#include "Grid.h"
#include "MovementListLoader.h"
#include "MovementQueryPanel.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "TFrm_shopmanage.h"
#include "ui_MovementQueryPanel.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"
#include "ui_TFrm_shopmanage.h"

#include <QDate>
#include <QTimer>
#include <memory>

namespace Benchmarks {

namespace {

using Window = std::shared_ptr<std::unique_ptr<TFrm_shopmanage>>;

// What the user sees of a list: the first screen of cells and the footer.
void firstScreen(DataGrid &grid)
{
    for (int row = 0; row < std::min(40, grid.rowCount()); ++row)
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.model()->data(grid.model()->index(row, column), Qt::DisplayRole);
    grid.footerText(grid.columnOf(QStringLiteral("合计")));
}

// The main window of the super user with one page's menu item triggered.
std::function<void()> openWindow(const Window &window, bool sales)
{
    return [window, sales] {
        openDatabase();
        *window = std::make_unique<TFrm_shopmanage>(QStringLiteral("超级用户"));
        (*window)->timer()->stop();
        (sales ? (*window)->form().MenuItem3 : (*window)->form().MenuItem1)->trigger();
    };
}

std::function<void()> closeWindow(const Window &window)
{
    return [window] {
        window->reset();
        closeDatabase();
    };
}

Benchmark salesList(const QString &name, bool thisMonth)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, thisMonth] {
                MovementListQuery::Request request;
                request.side = MovementListQuery::Side::Sales;
                if (thisMonth) {
                    const QDate today = QDate::currentDate();
                    request.year = QString::number(today.year());
                    request.month = QString::number(today.month());
                }
                MovementListLoader::Shown shown;
                MovementListLoader::load(**grid, request, &shown);
                firstScreen(**grid);
            },
            [grid] {
                grid->reset();
                closeDatabase();
            }};
}

// One sale through the page's own command, with the re-list it does.
Benchmark salesAdd()
{
    auto window = std::make_shared<std::unique_ptr<TFrm_shopmanage>>();
    return {QStringLiteral("sales-add"), openWindow(window, true),
            [window] {
                SalesPage *page = (*window)->findChild<SalesPage *>();
                Ui::SalesPage &ui = page->form();
                ui.Edit_productNumber->setText(QStringLiteral("C000000"));
                ui.CEdit_productcount->setText(QStringLiteral("1"));
                ui.CEdit_productmoney->setText(QStringLiteral("2.5"));
                ui.Com_Kh->setEditText(QStringLiteral("客户1"));
                page->cButton_inClick();
            },
            closeWindow(window)};
}

// A product code typed key by key until its labels, specs, last price and
// stock stand on the page.
Benchmark salesProductCode()
{
    auto window = std::make_shared<std::unique_ptr<TFrm_shopmanage>>();
    return {QStringLiteral("sales-product-code"), openWindow(window, true),
            [window] {
                Ui::SalesPage &ui = (*window)->findChild<SalesPage *>()->form();
                const QString code = QStringLiteral("C001234");
                ui.Edit_productNumber->clear();
                for (int n = 1; n <= code.size(); ++n)
                    ui.Edit_productNumber->setText(code.left(n));
                if (ui.Edit_productClass->text().isEmpty() || ui.Edit_productmodul->count() == 0
                    || ui.Labkc->text() == QStringLiteral("输入商品编码自动显示库存数"))
                    qFatal("the product code did not fill the page");
            },
            closeWindow(window)};
}

// F5, a product-name fragment over all time, and the search.
Benchmark panelQuery(const QString &name, bool sales)
{
    auto window = std::make_shared<std::unique_ptr<TFrm_shopmanage>>();
    return {name, openWindow(window, sales),
            [window, sales] {
                MovementQueryPanel *panel = nullptr;
                DataGrid *grid = nullptr;
                if (sales) {
                    SalesPage *page = (*window)->findChild<SalesPage *>();
                    page->cButton_findClick();
                    panel = page->findPanel();
                    panel->form().productName->setEditText(QStringLiteral("商品12"));
                    page->But_findClick();
                    grid = page->form().DBGridEh2;
                } else {
                    PurchasePage *page = (*window)->findChild<PurchasePage *>();
                    page->Button_findClick();
                    panel = page->findPanel();
                    panel->form().productName->setEditText(QStringLiteral("商品12"));
                    page->But_find1Click();
                    grid = page->form().DBGridEh1;
                }
                if (!panel->isHidden() || grid->rowCount() == 0)
                    qFatal("the search found nothing");
                firstScreen(*grid);
            },
            closeWindow(window)};
}

}

QList<Benchmark> movementBenchmarks()
{
    return {salesList(QStringLiteral("sales-list-all"), false), salesList(QStringLiteral("sales-list-month"), true),
            salesAdd(), salesProductCode(), panelQuery(QStringLiteral("purchase-query"), false),
            panelQuery(QStringLiteral("sales-query"), true)};
}

}
