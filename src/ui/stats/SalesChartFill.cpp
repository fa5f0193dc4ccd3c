#include "SalesChartFill.h"

#include "Grid.h"
#include "SeriesChart.h"

namespace SalesChartFill {

void calendar(SeriesChart &chart, const DataGrid &grid, const QString &numberField, const QString &suffix)
{
    const QString amounts[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                                QStringLiteral("销售退货金额")};
    for (int i = 0; i < chart.seriesCount(); ++i)
        chart.clear(i);
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString label = grid.value(row, numberField).toString() + suffix;
        for (int i = 0; i < chart.seriesCount() && i < 6; ++i)
            chart.addPoint(i, grid.value(row, amounts[i % 3]).toDouble(), label);
    }
}

void person(SeriesChart &chart, const QList<int> &series, const DataGrid &grid, const QString &nameField,
            const QString &emptyLabel)
{
    for (int i : series)
        chart.clear(i);
    for (int row = 0; row < grid.rowCount(); ++row) {
        QString label = grid.value(row, nameField).toString();
        if (label.isEmpty())
            label = emptyLabel;
        const double value = grid.value(row, QStringLiteral("销售金额")).toDouble();
        for (int i : series)
            chart.addPoint(i, value, label);
    }
}

}
