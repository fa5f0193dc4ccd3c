/*
 * Drives a sales statistics page of one of two kinds: Monthly, for the months of a year, or Daily,
 * for the days of a month. Each time the page is shown, show() sets the period to today, restores
 * the saved chart choice and loads. Edits of the period boxes reload through m_commit, and leaving
 * the page saves the choice. load runs the query into the grid, adds footer totals and fills the
 * chart from the grid; the chart's series are added once, in the constructor.
 */
#include "CalendarSalesView.h"

#include "Clock.h"
#include "ComboItems.h"
#include "DataGrid.h"
#include "Messages.h"
#include "PeriodCondition.h"
#include "SalesChartFill.h"
#include "StatsPageWiring.h"
#include "SalesStatsQuery.h"
#include "SeriesChart.h"
#include "SqlError.h"
#include "SettingsFile.h"
#include "ShellActions.h"
#include "YearChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
// These are the grid columns of the three amounts that get footer sums and, on the Daily page, a
// display format.
const QString kAmounts[3] = {QStringLiteral("实际销售金额"), QStringLiteral("销售出货金额"),
                             QStringLiteral("销售退货金额")};

}

CalendarSalesView::CalendarSalesView(ShellActions &window, QWidget *page, Kind kind,
                                     const CalendarSalesControls &controls, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_kind(kind)
    , m_c(controls)
{
    SalesChartDisplay::addSeries(*m_c.chart);
    m_c.bars->setChecked(true);
    m_c.grid->setMultiSelect(true);

    // The period key, such as 2024|3 on the Daily page or 2024| on the Monthly page, which has no
    // month box, is handed to m_commit along with the reload.
    const auto key = [this] { return periodKey(); };
    m_commit.watch(m_c.year, this, [this] { load(); }, key);
    if (m_c.month)
        m_commit.watch(m_c.month, this, [this] { load(); }, key);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(m_c.bars), static_cast<QAbstractButton *>(m_c.lines),
                               static_cast<QAbstractButton *>(m_c.amounts[0]),
                               static_cast<QAbstractButton *>(m_c.amounts[1]),
                               static_cast<QAbstractButton *>(m_c.amounts[2])})
        connect(b, &QAbstractButton::clicked, this, &CalendarSalesView::applyChoice);
    connect(m_c.print, &QPushButton::clicked, this, &CalendarSalesView::print);
    // show() runs when the page is shown and saveChoice() when it is left, so the choice is stored
    // on leaving the page.
    StatsPageWiring::onPageShownAndLeft(window, page, this, [this] { show(); }, [this] { saveChoice(); });
}

SalesChartDisplay::Keys CalendarSalesView::keys() const
{
    // The settings keys differ by kind, so each page keeps its own chart choice.
    return m_kind == Kind::Monthly ? SalesChartDisplay::monthlyKeys() : SalesChartDisplay::dailyKeys();
}

QString CalendarSalesView::periodKey() const
{
    return m_c.year->currentText() + QLatin1Char('|') + (m_c.month ? m_c.month->currentText() : QString());
}

void CalendarSalesView::show()
{
    const QDate today = Clock::get().today();
    m_c.year->setEditText(QString::number(today.year()));
    try {
        setItemsKeepingText(m_c.year, YearChoices::years(YearChoices::Source::Sales));
    } catch (const Sql::Error &e) {
        // A failed year list only gives a hint, and loading goes on with today's year.
        Messages::hint(e.message());
    }
    if (m_c.month)
        m_c.month->setEditText(QString::number(today.month()));
    setChoice(SalesChartDisplay::read(m_window.settingsFile(), keys()));
    // The chart shows what the boxes say also when the load finds no rows and
    // leaves the choice alone: otherwise all six series, bars and lines of
    // each amount, stand in the legend.
    applyChoice();
    m_commit.setLastTried(periodKey());
    load();
}

void CalendarSalesView::load()
{
    const QString year = m_c.year->currentText().trimmed();
    const QString month = m_c.month ? m_c.month->currentText().trimmed() : QString();
    // The Monthly page goes on even with an empty year and leaves that check to checkPeriod.
    if (m_kind == Kind::Daily && (year.isEmpty() || month.isEmpty()))
        return;

    PeriodValues period;
    // Monthly checks the year as a year, while Daily checks the month together with the year it
    // belongs to.
    period.kind = m_kind == Kind::Monthly ? PeriodKind::Year : PeriodKind::Month;
    period.monthOrYear = m_kind == Kind::Monthly ? year : month;
    period.yearOfMonth = year;
    QString refusal;
    if (!checkPeriod(period, &refusal)) {
        Messages::hint(refusal);
        return;
    }

    const SqlCondition statement =
        m_kind == Kind::Monthly ? SalesStatsQuery::monthly(year) : SalesStatsQuery::daily(year, month);
    DataGrid &g = *m_c.grid;
    try {
        g.setQuery(statement.sql, statement.binds);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        // On a query error the title and chart keep what they showed before.
        return;
    }

    StatsPageWiring::setColumnWidths(g, {40, 80, 80, 80});
    const bool hasRows = g.rowCount() > 0;
    if (hasRows) {
        // Daily amounts are shown and summed with #0.##, while Monthly passes an empty format and
        // keeps the grid's own.
        const QString format = m_kind == Kind::Daily ? QStringLiteral("#0.##") : QString();
        g.setFooterText(0, QStringLiteral("合计"));
        for (const QString &field : kAmounts) {
            const int column = g.columnOf(field);
            if (!format.isEmpty())
                g.setDisplayFormat(column, format);
            g.setFooterSum(column, format);
        }
    }

    // For example, Monthly with year 2024 gives 2024年各月销售额统计, and Daily with 2024 and 3 gives
    // 2024年3月各日销售额统计. print() puts this title above the grid.
    m_c.chart->setTitle(m_kind == Kind::Monthly ? year + QStringLiteral("年各月销售额统计")
                                                : year + QStringLiteral("年") + month
                                                      + QStringLiteral("月各日销售额统计"));
    SalesChartFill::calendar(*m_c.chart, g, m_kind == Kind::Monthly ? QStringLiteral("月份") : QStringLiteral("日"),
                             m_kind == Kind::Monthly ? QStringLiteral("月") : QStringLiteral("日"));
    // With no rows the chart keeps the choice applied before.
    if (hasRows)
        applyChoice();
}

SalesChartChoice CalendarSalesView::choice() const
{
    SalesChartChoice c;
    // With neither radio button checked the kind is None; setChoice and saveChoice both turn None
    // into Bars.
    if (m_c.bars->isChecked())
        c.kind = SalesChartKind::Bars;
    else if (m_c.lines->isChecked())
        c.kind = SalesChartKind::Lines;
    else
        c.kind = SalesChartKind::None;
    for (int k = 0; k < 3; ++k)
        c.amounts[k] = m_c.amounts[k]->isChecked();
    return c;
}

void CalendarSalesView::setChoice(const SalesChartChoice &c)
{
    // Only Lines checks the lines button; Bars and None both check bars.
    if (c.kind == SalesChartKind::Lines)
        m_c.lines->setChecked(true);
    else
        m_c.bars->setChecked(true);
    for (int k = 0; k < 3; ++k)
        m_c.amounts[k]->setChecked(c.amounts[k]);
}

void CalendarSalesView::applyChoice()
{
    SalesChartDisplay::apply(*m_c.chart, choice());
}

void CalendarSalesView::saveChoice()
{
    SalesChartChoice c = choice();
    // A None kind is saved as Bars, so the page always comes back with a chart kind checked.
    if (c.kind == SalesChartKind::None)
        c.kind = SalesChartKind::Bars;
    SalesChartDisplay::save(m_window.settingsFile(), keys(), c);
}

void CalendarSalesView::print()
{
    GridPrintOptions options;
    options.textBefore = m_c.chart->title();
    m_c.grid->printPreview(options);
}
