#pragma once
#include <QString>

#include <array>

class SeriesChart;
class SettingsFile;

// How the ticked amounts are drawn. The settings (XSFS, DAYXSFS) store Bars
// as 0 and Lines as 1; None is a stored number of neither, or no option
// picked, and shows no series.
enum class SalesChartKind { None = -1, Bars = 0, Lines = 1 };

// The display choice of the monthly and daily sales charts: bars or lines, and
// which of the three amounts to show. The chart holds six series: bars of
// 实际销售金额, 销售出货金额, 销售退货金额, then lines of the same three.
struct SalesChartChoice
{
    SalesChartKind kind = SalesChartKind::Bars;
    std::array<bool, 3> amounts{true, false, false};

    bool operator==(const SalesChartChoice &) const = default;
};

namespace SalesChartDisplay {

// The settings keys (section "Sys") of one chart.
struct Keys
{
    QString kind;
    std::array<QString, 3> amounts;
};
Keys monthlyKeys(); // XSFS, XSNR1 to XSNR3
Keys dailyKeys();   // DAYXSFS, DAYXSNR1 to DAYXSNR3

// The stored choice; with no amount ticked the first is ticked, so a chart is
// never empty by a stored choice.
SalesChartChoice read(const SettingsFile &settings, const Keys &keys);
// Writes the keys whose value differs from the stored one; all four while the
// settings file does not exist yet.
void save(SettingsFile &settings, const Keys &keys, const SalesChartChoice &choice);

// The six series, in order.
void addSeries(SeriesChart &chart);
// Shows series k (bars) or k + 3 (lines) for each ticked amount k; None
// shows none.
void apply(SeriesChart &chart, const SalesChartChoice &choice);

}
