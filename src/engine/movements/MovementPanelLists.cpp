/*
 * Lists partner names: sales reuse the customer list, while purchases union KhGHS suppliers with
 * every supplier used in yprk, deduplicated and sorted.
 */
#include "MovementPanelLists.h"

#include "Sql.h"
#include "StockPanelLists.h"

namespace MovementPanelLists {

QStringList partners(Side side)
{
    if (side == Side::Sales)
        return StockPanelLists::customers();
    return Sql::firstColumn(QStringLiteral("select Peocode as 供货商 from KhGHS where Peotype = '2'"
                                           " union select 供货商 from yprk group by 供货商 order by 供货商"));
}

}
