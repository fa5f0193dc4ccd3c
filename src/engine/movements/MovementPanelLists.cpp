#include "MovementPanelLists.h"

#include "Sql.h"
#include "StockPanelLists.h"

#include <QSqlQuery>

namespace MovementPanelLists {

QStringList partners(MovementListQuery::Side side)
{
    if (side == MovementListQuery::Side::Sales)
        return StockPanelLists::customers();
    QStringList items;
    QSqlQuery q = Sql::run(QStringLiteral("select Peocode as 供货商 from KhGHS where Peotype = '2'"
                                          " union select 供货商 from yprk group by 供货商 order by 供货商"));
    while (q.next())
        items.append(q.value(0).toString());
    return items;
}

}
