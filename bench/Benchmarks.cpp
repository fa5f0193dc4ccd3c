#include "Benchmarks.h"
#include "BenchSupport.h"
#include "MovementBenchmarks.h"
#include "ReportBenchmarks.h"
#include "StockBenchmarks.h"

#include "Grid.h"
#include "Messages.h"
#include "MovementListLoader.h"
#include "PurchasePage.h"
#include "Sql.h"
#include "TFrm_shopmanage.h"
#include "TFrmdataconn.h"
#include "ui_PurchasePage.h"
#include "ui_TFrm_shopmanage.h"

#include <QApplication>
#include <QTimer>
#include <memory>

namespace Benchmarks {

namespace {

// Message boxes would wait for a click; the benchmarks only count them.
class SilentMessages : public Messages
{
public:
    void box(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return true; }
    void dialog(const QString &) override {}
};

SilentMessages g_silent;

}

void openDatabase()
{
    Messages::install(&g_silent);
    if (!TFrmdataconn::instance()->OpenDatabase())
        qFatal("cannot open the database");
}

void closeDatabase()
{
    TFrmdataconn::instance()->CloseDatabase();
}

namespace {

// The purchase list as the page loads it, up to the first screen of rows and
// the footer sums.
Benchmark purchaseList(const QString &name, int range)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, range] {
                MovementListQuery::Request request;
                if (range == 2) {
                    const QDate today = QDate::currentDate();
                    request.year = QString::number(today.year());
                    request.month = QString::number(today.month());
                }
                MovementListLoader::Shown shown;
                MovementListLoader::load(**grid, request, &shown);
                for (int row = 0; row < std::min(40, (*grid)->rowCount()); ++row)
                    for (int column = 0; column < (*grid)->columnCount(); ++column)
                        (*grid)->model()->data((*grid)->model()->index(row, column), Qt::DisplayRole);
                (*grid)->footerText((*grid)->columnOf(QStringLiteral("合计")));
            },
            [grid] {
                grid->reset();
                closeDatabase();
            }};
}

// One purchase added through the page's own command, with the re-list it does.
Benchmark purchaseAdd()
{
    auto window = std::make_shared<std::unique_ptr<TFrm_shopmanage>>();
    return {QStringLiteral("purchase-add"),
            [window] {
                openDatabase();
                *window = std::make_unique<TFrm_shopmanage>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                (*window)->form().MenuItem1->trigger();
            },
            [window] {
                PurchasePage *page = (*window)->findChild<PurchasePage *>();
                Ui::PurchasePage &ui = page->form();
                ui.Com_productClass->setEditText(QStringLiteral("文具0"));
                ui.Com_product->setEditText(QStringLiteral("商品0"));
                ui.Com_model->setEditText(QStringLiteral("规格0"));
                ui.Com_number->setEditText(QStringLiteral("C000000"));
                ui.Com_Ghs->setEditText(QStringLiteral("供货商1"));
                ui.Edit_productcount->setText(QStringLiteral("3"));
                ui.Edit_productmoney->setText(QStringLiteral("2.5"));
                page->Button_inClick();
            },
            [window] {
                window->reset();
                closeDatabase();
            }};
}

// The money column of every sale added up, by SQLite's sum over doubles and by
// the exact amount_sum, to see what exactness costs.
Benchmark salesTotal(const QString &name, const QString &aggregate)
{
    return {name, [] { openDatabase(); },
            [aggregate] {
                Sql::scalar(QStringLiteral("SELECT %1(合计), %1(已付金额), %1(欠款金额) FROM ypck").arg(aggregate));
            },
            [] { closeDatabase(); }};
}

}

QList<Benchmark> all()
{
    QList<Benchmark> list{purchaseList(QStringLiteral("purchase-list-all"), 0),
                          purchaseList(QStringLiteral("purchase-list-month"), 2), purchaseAdd(),
                          salesTotal(QStringLiteral("sales-total-sum"), QStringLiteral("sum")),
                          salesTotal(QStringLiteral("sales-total-amount-sum"), QStringLiteral("amount_sum"))};
    list += stockBenchmarks();
    list += movementBenchmarks();
    list += reportBenchmarks();
    return list;
}

QStringList names()
{
    QStringList out;
    for (const Benchmark &b : all())
        out << b.name;
    return out;
}

}
