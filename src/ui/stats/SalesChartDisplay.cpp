/*
 * Reads, writes and applies the bars or lines choice of the monthly and daily charts. Both pages
 * use the same key names in section Sys, with a DAY prefix on the daily ones. read falls back to
 * the SalesChartChoice defaults for missing keys. addSeries and apply share one order of the six
 * series: bars of the three amounts at 0 to 2, then lines at 3 to 5.
 */
#include "SalesChartDisplay.h"

#include "SeriesChart.h"
#include "SettingsFile.h"

namespace SalesChartDisplay {

namespace {
const QString kSection = QStringLiteral("Sys");

SalesChartKind kindFromStored(int number)
{
    // Any other number, including the -1 that storedKind writes for None, reads back as None.
    switch (number) {
    case 0:
        return SalesChartKind::Bars;
    case 1:
        return SalesChartKind::Lines;
    default:
        return SalesChartKind::None;
    }
}

int storedKind(SalesChartKind kind)
{
    return static_cast<int>(kind);
}

Keys keysWithPrefix(const QString &prefix)
{
    return {prefix + QStringLiteral("XSFS"),
            {prefix + QStringLiteral("XSNR1"), prefix + QStringLiteral("XSNR2"), prefix + QStringLiteral("XSNR3")}};
}
}

Keys monthlyKeys()
{
    return keysWithPrefix(QString());
}

Keys dailyKeys()
{
    return keysWithPrefix(QStringLiteral("DAY"));
}

SalesChartChoice read(const SettingsFile &settings, const Keys &keys)
{
    const SalesChartChoice defaults;
    SalesChartChoice choice;
    // A missing key yields the default kind's number, so a settings file without it reads as Bars.
    choice.kind = kindFromStored(settings.readInt(kSection, keys.kind, storedKind(defaults.kind)));
    for (int k = 0; k < 3; ++k)
        choice.amounts[k] = settings.readBool(kSection, keys.amounts[k], defaults.amounts[k]);
    // A stored choice with nothing ticked would show an empty chart, so 实际销售金额 is ticked instead.
    if (!choice.amounts[0] && !choice.amounts[1] && !choice.amounts[2])
        choice.amounts[0] = true;
    return choice;
}

void save(SettingsFile &settings, const Keys &keys, const SalesChartChoice &choice)
{
    const SalesChartChoice defaults;
    // writeIfChanged alone would leave out every key that matches its default
    // once the first write has created the file.
    const bool fresh = !settings.exists();
    if (fresh)
        settings.writeInt(kSection, keys.kind, storedKind(choice.kind));
    else
        settings.writeIfChanged(kSection, keys.kind, storedKind(choice.kind), storedKind(defaults.kind));
    // The three amount keys follow the same rule as the kind key: all written into a new file, and
    // compared with the defaults otherwise.
    for (int k = 0; k < 3; ++k) {
        if (fresh)
            settings.writeBool(kSection, keys.amounts[k], choice.amounts[k]);
        else
            settings.writeIfChanged(kSection, keys.amounts[k], choice.amounts[k], defaults.amounts[k]);
    }
}

void addSeries(SeriesChart &chart)
{
    const QString titles[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                               QStringLiteral("销售退货金额")};
    // Blue, yellow and red, each dark enough to read on white (pure yellow
    // is not).
    const QColor colours[3] = {QColor(0x1f, 0x5f, 0xc8), QColor(0xe0, 0xa0, 0x00), QColor(0xd0, 0x20, 0x20)};
    // Bars of all three amounts come first, then lines, giving indices 0 to 5. apply's first + k
    // and SalesChartFill::calendar's i % 3 both depend on this order.
    for (SeriesChart::Kind kind : {SeriesChart::Kind::Bar, SeriesChart::Kind::Line})
        for (int k = 0; k < 3; ++k)
            chart.addSeries(titles[k], kind, colours[k]);
}

void apply(SeriesChart &chart, const SalesChartChoice &choice)
{
    // Every series is hidden first, so that switching from bars to lines leaves no bars shown.
    for (int i = 0; i < chart.seriesCount(); ++i)
        chart.setActive(i, false);
    if (choice.kind == SalesChartKind::None)
        return;
    // The line series follow the three bar series.
    const int first = choice.kind == SalesChartKind::Lines ? 3 : 0;
    for (int k = 0; k < 3; ++k)
        if (choice.amounts[k])
            chart.setActive(first + k, true);
}

}
