#pragma once
#include "MovementListQuery.h"

#include <QStringList>

// The partner list of a movement query panel: every partner of the side's kind
// in the partner table and every name ever used in a movement of that side,
// sorted. Products come from ProductLists, operators from StockPanelLists.
namespace MovementPanelLists {

QStringList partners(Side side); // throws Sql::Error

}
