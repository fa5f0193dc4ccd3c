#include "StockPanelLists.h"

#include "Sql.h"
#include "UserRights.h"

namespace StockPanelLists {

namespace {
QStringList column(const QString &sql, const QVariantList &binds = {})
{
    QStringList items;
    QSqlQuery q = Sql::run(sql, binds);
    while (q.next())
        items.append(q.value(0).toString());
    return items;
}
}

bool productOfCode(const QString &code, Product *product)
{
    QSqlQuery q = Sql::run(QStringLiteral("select 商品大类, 商品名称, 商品规格 from yprk where 商品编码 = ?"
                                          " group by 商品大类, 商品名称, 商品规格"),
                           {Sql::text(code)});
    if (!q.next())
        return false;
    *product = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

QStringList customers()
{
    return column(QStringLiteral("select Peocode as 客户 from KhGHS where Peotype = '1'"
                                 " union select 客户 from ypck group by 客户 order by 客户"));
}

QStringList sellers()
{
    return QStringList{superUserName()} + column(QStringLiteral("select userName from userinfo"));
}

}
