/*
 * Unit checks for the chart helpers: ChartNumber's label and axis texts, SeriesChart's placement
 * of value marks in a narrow bar chart and on a line, SalesChartFill::topWithOthers folding many
 * people into a top list plus 其他, and SalesChartDisplay's legend after a kind switch and a refill.
 * The widget checks show a real SeriesChart and wait until it is exposed. They then render or
 * process events before reading the plot area, marks or legend markers, because those reflect only
 * what has been drawn.
 */
#include "ChartNumber.h"
#include "SalesChartDisplay.h"
#include "SalesChartFill.h"
#include "SeriesChart.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QtTest>

// What the sales charts write and where: plain numbers, marks that stay apart
// and inside the plot, a short list of people.
class TestSalesCharts : public QObject
{
    Q_OBJECT
private slots:
    void numberTexts_data();
    void numberTexts();
    void marksNeitherOverlapNorLeaveThePlot();
    void manyPeopleBecomeTopAndOthers();
    void legendNamesEachShownSeriesOnce_data();
    void legendNamesEachShownSeriesOnce();
};

// Large amounts scale by ten thousand or a hundred million with at most two decimals: 14882400 /
// 10000 gives 1488.24万, 123456789 / 100000000 rounds to 1.23亿, and 99999.5 stays below the first
// step, so it prints unchanged.
void TestSalesCharts::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("a year's sales") << 14882400.0 << "1488.24万";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("small amounts stay whole") << 99999.5 << "99999.5";
    QTest::newRow("two decimals") << 174.4049 << "174.4";
    QTest::newRow("negative") << -250000.0 << "-25万";
    QTest::newRow("hundreds of millions") << 123456789.0 << "1.23亿";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestSalesCharts::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, label);
    QCOMPARE(ChartNumber::label(value), label);
    if (value == 0.0) // beside a chart's large values
        QCOMPARE(ChartNumber::label(value, 14882400), label);
    // For every row, axis texts over a 1e6 to 2e7 range must never fall into exponent notation.
    QVERIFY(!ChartNumber::axis(value, 1e6, 2e7).contains(QLatin1Char('e')));
}

void TestSalesCharts::marksNeitherOverlapNorLeaveThePlot()
{
    SeriesChart chart;
    const int bars = chart.addSeries(QStringLiteral("实际销售金额"), SeriesChart::Kind::Bar);
    const int line = chart.addSeries(QStringLiteral("销售出货金额"), SeriesChart::Kind::Line);
    // Only the bar series is active for the first check, so only its eight marks compete for
    // space.
    chart.setActive(line, false);
    const QList<double> big{14882400, 14882400, 13000000, 14882400, 9000000, 14882400, 14500000, 14882400};
    for (int i = 0; i < big.size(); ++i)
        chart.addPoint(bars, big.at(i), QString::number(i + 1) + QStringLiteral("月"));
    // At 420 pixels wide, the eight month marks cannot all fit side by side, which forces the
    // chart to drop some of them.
    chart.resize(420, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    // Renders, lets pending events run so the plot area is current, then checks each shown mark:
    // it lies inside the plot, has no exponent and overlaps no later mark. Every text in mustShow
    // must be present. Failure messages name the marks involved.
    const auto check = [&chart](const QStringList &mustShow) {
        chart.render();
        QCoreApplication::processEvents();
        const QRectF plot = chart.chart()->plotArea();
        const QList<SeriesChart::Mark> marks = chart.shownMarks();
        QVERIFY(!marks.isEmpty());
        QStringList texts;
        for (int i = 0; i < marks.size(); ++i) {
            texts << marks.at(i).text;
            QVERIFY2(plot.contains(marks.at(i).rect), qPrintable(marks.at(i).text));
            QVERIFY(!marks.at(i).text.contains(QLatin1Char('e')));
            for (int k = i + 1; k < marks.size(); ++k)
                QVERIFY2(!marks.at(i).rect.intersects(marks.at(k).rect),
                         qPrintable(marks.at(i).text + QLatin1Char(' ') + marks.at(k).text));
        }
        for (const QString &text : mustShow)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char(','))));
    };
    // Eight wide labels side by side in a narrow chart: some must give way.
    check({QStringLiteral("1488.24万")});

    // Close values on a line: the neighbours' marks go above and below.
    chart.setActive(bars, false);
    // Switching the active series means the bar marks must not be counted in the second check.
    chart.setActive(line, true);
    int day = 0;
    // The low 20 on day three widens the axis, so 174.4 and 181.4 end up only a few pixels apart,
    // and both must still be shown.
    for (double v : {174.4, 181.4, 20.0, 176.0})
        chart.addPoint(line, v, QString::number(++day) + QStringLiteral("日"));
    check({QStringLiteral("174.4"), QStringLiteral("181.4")});
}

void TestSalesCharts::manyPeopleBecomeTopAndOthers()
{
    QList<SeriesChart::Point> people;
    // Values run from 0.1 to 20.0, so the largest belong to the last customers.
    for (int i = 1; i <= 200; ++i)
        people.append({i * 0.1, QStringLiteral("客户%1").arg(i)});
    const QList<SeriesChart::Point> shown = SalesChartFill::topWithOthers(people, SalesChartFill::kMostShown);
    // The fifteen largest, 客户200 down to 客户186, plus one 其他 point make 16.
    QCOMPARE(shown.size(), 16);
    QCOMPARE(shown.first().label, QStringLiteral("客户200"));
    QCOMPARE(shown.at(14).label, QStringLiteral("客户186"));
    // 其他 sums customers 1 to 185: 0.1 × 185 × 186 / 2 = 1720.5.
    QCOMPARE(shown.last().label, QStringLiteral("其他"));
    // 0.1 + 0.2 + ... + 18.5, added exactly.
    QCOMPARE(shown.last().value, 1720.5);
    // Fifteen or fewer stay as they are, in the grid's order.
    const QList<SeriesChart::Point> few = people.mid(0, 15);
    // No folding is needed here, so the input order is kept and 客户1, the smallest, stays first.
    QCOMPARE(SalesChartFill::topWithOthers(few, SalesChartFill::kMostShown).size(), 15);
    QCOMPARE(SalesChartFill::topWithOthers(few, SalesChartFill::kMostShown).first().label, QStringLiteral("客户1"));
}

QTEST_MAIN(TestSalesCharts)
#include "tst_sales_charts.moc"

void TestSalesCharts::legendNamesEachShownSeriesOnce_data()
{
    // Each row picks a chart kind and which of the three amounts are ticked; the expected legend
    // lists the ticked amounts' titles in series order.
    QTest::addColumn<SalesChartKind>("kind");
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("bars, one amount") << SalesChartKind::Bars << QList<bool>{true, false, false}
                                      << QStringList{"实际销售金额"};
    QTest::newRow("lines, one amount") << SalesChartKind::Lines << QList<bool>{false, true, false}
                                       << QStringList{"销售出货金额"};
    QTest::newRow("bars, all three") << SalesChartKind::Bars << QList<bool>{true, true, true}
                                     << QStringList{"实际销售金额", "销售出货金额", "销售退货金额"};
    QTest::newRow("lines, two") << SalesChartKind::Lines << QList<bool>{true, false, true}
                                << QStringList{"实际销售金额", "销售退货金额"};
}

// The monthly chart holds six series (bars and lines of three amounts); the
// legend lists the shown ones only, each once, also after a switch and refill.
void TestSalesCharts::legendNamesEachShownSeriesOnce()
{
    QFETCH(SalesChartKind, kind);
    QFETCH(QList<bool>, ticked);
    QFETCH(QStringList, legend);
    SeriesChart chart;
    SalesChartDisplay::addSeries(chart);
    chart.resize(600, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Refills every series with twelve months at value 100·m + i, so the series differ; clearing
    // first keeps each series at twelve points across repeated fills.
    const auto fill = [&chart] {
        for (int i = 0; i < chart.seriesCount(); ++i) {
            chart.clear(i);
            for (int m = 1; m <= 12; ++m)
                chart.addPoint(i, 100.0 * m + i, QString::number(m) + QStringLiteral("月"));
        }
    };
    // Queued updates run before the markers are read, so the legend reflects the last apply or
    // refill.
    const auto shownLegend = [&chart] {
        QCoreApplication::processEvents();
        QStringList names;
        for (QLegendMarker *marker : chart.chart()->legend()->markers())
            names << marker->label();
        return names;
    };
    // Applying the opposite kind first makes the checked apply a switch rather than the initial
    // state.
    SalesChartChoice other;
    other.kind = kind == SalesChartKind::Bars ? SalesChartKind::Lines : SalesChartKind::Bars;
    fill();
    SalesChartDisplay::apply(chart, other);
    QCoreApplication::processEvents();

    SalesChartChoice choice;
    choice.kind = kind;
    for (int k = 0; k < 3; ++k)
        choice.amounts[k] = ticked.at(k);
    SalesChartDisplay::apply(chart, choice);
    QCOMPARE(shownLegend(), legend);
    // After a refill, the legend must still show the same names, with no hidden series and no
    // duplicates.
    fill();
    QCOMPARE(shownLegend(), legend);
}
