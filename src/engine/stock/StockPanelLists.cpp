/*
 * Fills the stock query panel's lists with three SQL reads: a product's class, name and spec by
 * code, the customer names, and the seller names.
 */
#include "StockPanelLists.h"

#include "Sql.h"
#include "UserRights.h"

namespace StockPanelLists {

bool productOfCode(const QString &code, Product *product)
{
    // Grouping gives one row per distinct class, name and spec; only the first row read is used.
    Sql::Rows q = Sql::run(QStringLiteral("select 商品大类, 商品名称, 商品规格 from yprk where 商品编码 = ?"
                                          " group by 商品大类, 商品名称, 商品规格"),
                           {Sql::text(code)});
    if (!q.next())
        return false;
    *product = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

QStringList customers()
{
    // The union drops names found both in the partner table and in the sales.
    return Sql::firstColumn(QStringLiteral("select Peocode as 客户 from KhGHS where Peotype = '1'"
                                           " union select 客户 from ypck group by 客户 order by 客户"));
}

QStringList sellers()
{
    return QStringList{superUserName()} + Sql::firstColumn(QStringLiteral("select userName from userinfo"));
}

}
