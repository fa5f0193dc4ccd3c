/*
 * Drives the employee and customer sales pages. The constructor adds the chart series and connects
 * the controls. show then fills the year and month boxes each time the page appears and calls
 * load. load checks the period, runs the person statement into the grid, and then titles and fills
 * the chart. Changes of either combo box reach load through m_commit, keyed by the year and month
 * texts. Only the customer page switches between its bar and pie series, in applyChoice.
 */
#include "PersonSalesView.h"

#include "Clock.h"
#include "ComboItems.h"
#include "DataGrid.h"
#include "Messages.h"
#include "PeriodCondition.h"
#include "SalesChartFill.h"
#include "StatsPageWiring.h"
#include "SeriesChart.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "YearChoices.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

PersonSalesView::PersonSalesView(ShellActions &window, QWidget *page, Person person,
                                 const PersonSalesControls &controls, QObject *parent)
    : QObject(parent)
    , m_person(person)
    , m_c(controls)
{
    SeriesChart &chart = *m_c.chart;
    // The pie is added first so that its index is kPieSeries (0); the customer bars come second as
    // kBarSeries (1). Reordering these calls would break both constants.
    chart.addSeries(QStringLiteral("销售金额"), SeriesChart::Kind::Pie);
    if (person == Person::Customer) {
        chart.addSeries(QStringLiteral("销售金额"), SeriesChart::Kind::Bar, Qt::darkGreen);
        // Bars are the customer page's starting display; the applyChoice below hides the pie to
        // match.
        m_c.bars->setChecked(true);
        for (QRadioButton *b : {m_c.bars, m_c.pie})
            connect(b, &QRadioButton::clicked, this, &PersonSalesView::applyChoice);
        applyChoice();
    }
    m_c.grid->setMultiSelect(true);

    const auto key = [this] { return periodKey(); };
    // Both boxes share one key, year and month joined by '|', so a change to either one is seen as
    // a new period.
    m_commit.watch(m_c.year, this, [this] { load(); }, key);
    m_commit.watch(m_c.month, this, [this] { load(); }, key);
    connect(m_c.print, &QPushButton::clicked, this, &PersonSalesView::print);
    // Each showing of the page refills the boxes and reloads; nothing happens when the page is
    // left.
    StatsPageWiring::onPageShownAndLeft(window, page, this, [this] { show(); }, [] {});
}

QString PersonSalesView::periodKey() const
{
    // Both pages pass a month box, so month is never null here.
    return m_c.year->currentText() + QLatin1Char('|') + m_c.month->currentText();
}

void PersonSalesView::show()
{
    const QDate today = Clock::get().today();
    m_c.year->setEditText(QString::number(today.year()));
    QStringList years;
    try {
        years = YearChoices::years(YearChoices::Source::Sales);
    } catch (const Sql::Error &e) {
        // When the years cannot be read, a hint is shown, years stays empty, and the box offers
        // only the all-years entry.
        Messages::hint(e.message());
    }
    setItemsKeepingText(m_c.year, years << SalesStatsQuery::kAllYears);
    m_c.month->setEditText(QString::number(today.month()));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m);
    setItemsKeepingText(m_c.month, months << SalesStatsQuery::kAllMonths);
    // Records the period set above as the last tried key before the load below.
    m_commit.setLastTried(periodKey());
    load();
}

void PersonSalesView::load()
{
    const QString year = m_c.year->currentText().trimmed();
    const bool allYears = year == SalesStatsQuery::kAllYears;
    // All years forces the month to all months and disables the box until a single year is picked
    // again.
    if (allYears)
        m_c.month->setEditText(SalesStatsQuery::kAllMonths);
    m_c.month->setEnabled(!allYears);
    const QString month = m_c.month->currentText().trimmed();
    const bool allMonths = month == SalesStatsQuery::kAllMonths;

    PeriodValues period;
    // The kind is chosen in order: year "2023" with a month of "5" gives Month, with monthOrYear
    // "5" and yearOfMonth "2023"; the same year with all months gives Year, with monthOrYear
    // "2023".
    period.kind = allYears ? PeriodKind::All : allMonths ? PeriodKind::Year : PeriodKind::Month;
    period.monthOrYear = allMonths ? year : month;
    period.yearOfMonth = year;
    QString refusal;
    // A refused period returns before the query, so the grid, footer and chart keep the previous
    // result.
    if (!checkPeriod(period, &refusal)) {
        Messages::hint(refusal);
        return;
    }

    const SqlCondition statement = SalesStatsQuery::person(m_person, year, month);
    DataGrid &g = *m_c.grid;
    try {
        g.setQuery(statement.sql, statement.binds);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        // On a failed query the chart and its title also keep the previous period.
        return;
    }
    StatsPageWiring::setColumnWidths(g, {80, 80, 100});
    // The footer is set only when there are rows: 合计 in the first column and the sum of the 销售金额
    // column.
    if (g.rowCount() > 0) {
        g.setFooterText(0, QStringLiteral("合计"));
        g.setFooterSum(g.columnOf(QStringLiteral("销售金额")));
    }

    const bool employee = m_person == Person::Employee;
    const QString what = employee ? QStringLiteral("各员工销售成绩统计") : QStringLiteral("客户销售统计");
    // "所有年" already says 年.
    const QString yearPart = allYears ? year : year + QStringLiteral("年");
    // For year "2024" and month "5" on the customer page the title is "2024年5月客户销售统计".
    m_c.chart->setTitle(yearPart + month + (allMonths ? QString() : QStringLiteral("月")) + what);

    if (employee) {
        // The employee chart fills only the pie. The customer chart fills both series, so the
        // radio buttons can switch without a reload, and rows with no name are labelled 未知客户.
        SalesChartFill::person(*m_c.chart, {kPieSeries}, g, QStringLiteral("员工"));
    } else {
        SalesChartFill::person(*m_c.chart, {kPieSeries, kBarSeries}, g, QStringLiteral("客户"),
                               QStringLiteral("未知客户"));
        applyChoice();
    }
}

void PersonSalesView::applyChoice()
{
    // The employee page has no radio buttons (nullptr), so it must return before m_c.bars is read.
    if (m_person != Person::Customer)
        return;
    const bool bars = m_c.bars->isChecked();
    m_c.chart->setActive(kBarSeries, bars);
    m_c.chart->setActive(kPieSeries, !bars);
}

void PersonSalesView::print()
{
    GridPrintOptions options;
    // The chart title is printed before the grid, so the printout names the period and the page.
    options.textBefore = m_c.chart->title();
    m_c.grid->printPreview(options);
}
