#pragma once
#include <QList>
#include <QString>

#include "SeriesChart.h"

class DataGrid;

// The chart points of the sales statistics pages, taken from the grid's rows
// in their order.
namespace SalesChartFill {

// Monthly and daily charts: each row gives one point to each of the six
// series (see SalesChartDisplay) with the amounts 实际销售金额, 销售出货金额,
// 销售退货金额 (bars, then lines), labelled with the number field's value and
// the suffix ("月", "日").
void calendar(SeriesChart &chart, const DataGrid &grid, const QString &numberField, const QString &suffix);

// Person charts: each row gives one point of 销售金额 to every listed series,
// labelled with the name field's value, or emptyLabel when that is empty. Of
// more than kMostShown people only the kMostShown largest are drawn, largest
// first, and the rest as one point "其他" (the grid still lists everyone).
void person(SeriesChart &chart, const QList<int> &series, const DataGrid &grid, const QString &nameField,
            const QString &emptyLabel = {});

inline constexpr int kMostShown = 15;
inline const QString kOthers = QStringLiteral("其他");

// The points as they are when there are no more than most; else the most
// largest, largest first, and "其他" with the exact sum of the rest.
QList<SeriesChart::Point> topWithOthers(const QList<SeriesChart::Point> &points, int most);

}
