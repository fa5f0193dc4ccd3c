/*
 * Copies grid rows into SeriesChart points. calendar gives each row one point in each of up to six
 * series, reading the amount column by series index modulo three. person builds one point per row
 * from 销售金额, cuts the list to the largest kMostShown plus 其他 through topWithOthers, and puts the
 * same points into every listed series.
 */
#include "SalesChartFill.h"

#include "Amount.h"
#include "DataGrid.h"
#include "SeriesChart.h"

#include <algorithm>

namespace SalesChartFill {

void calendar(SeriesChart &chart, const DataGrid &grid, const QString &numberField, const QString &suffix)
{
    const QString amounts[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                                QStringLiteral("销售退货金额")};
    // Every series is cleared, even past the sixth, so none keeps points from the previous period.
    for (int i = 0; i < chart.seriesCount(); ++i)
        chart.clear(i);
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString label = grid.value(row, numberField).toString() + suffix;
        // By i % 3, series 0 and 3 get 实际销售金额, 1 and 4 get 销售出货金额, and 2 and 5 get 销售退货金额; any
        // series past the sixth gets no points.
        for (int i = 0; i < chart.seriesCount() && i < 6; ++i)
            chart.addPoint(i, grid.value(row, amounts[i % 3]).toDouble(), label);
    }
}

void person(SeriesChart &chart, const QList<int> &series, const DataGrid &grid, const QString &nameField,
            const QString &emptyLabel)
{
    QList<SeriesChart::Point> points;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QString label = grid.value(row, nameField).toString();
        if (label.isEmpty())
            label = emptyLabel;
        points.append({grid.value(row, QStringLiteral("销售金额")).toDouble(), label});
    }
    // The list is cut before any series is cleared, so all listed series receive the same trimmed
    // points.
    points = topWithOthers(points, kMostShown);
    for (int i : series)
        chart.clear(i);
    for (const SeriesChart::Point &p : points)
        for (int i : series)
            chart.addPoint(i, p.value, p.label);
}

QList<SeriesChart::Point> topWithOthers(const QList<SeriesChart::Point> &points, int most)
{
    // Exactly most points are returned unchanged with no 其他 point. With most 15, 16 people give
    // the 15 largest plus 其他 holding the 16th's amount, 16 points in all.
    if (points.size() <= most)
        return points;
    QList<SeriesChart::Point> sorted = points;
    // stable_sort keeps equal amounts in their grid order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SeriesChart::Point &a, const SeriesChart::Point &b) { return a.value > b.value; });
    QList<SeriesChart::Point> top = sorted.mid(0, most);
    // The rest are summed with AmountSum and only the total is turned into a double.
    AmountSum others;
    for (qsizetype i = most; i < sorted.size(); ++i)
        others.add(sorted.at(i).value);
    top.append({others.total().toDouble(), kOthers});
    return top;
}

}
