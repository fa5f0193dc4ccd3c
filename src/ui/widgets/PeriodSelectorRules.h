#pragma once
#include "PeriodCondition.h"
#include "YearChoices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the period choice does at each site, without widgets: the site table,
// how choosing a kind prepares the controls, and the period captions.

// Every window that restricts its records to a period.
enum class PeriodSite {
    PurchaseQuery,  // purchase query panel
    SalesQuery,     // sales query panel
    StockProfit,    // stock and profit page
    CustomerProfit, // customer profit page
    EmployeeProfit, // employee profit page
    IncomeExpense,  // income and expense query
    FinalProfit,    // final-profit summary
    DebtRepayments, // debt statistics, repayment list
    DebtMovements,  // debt statistics, movement list
    Commission      // employee commission window
};

struct PeriodSiteInfo
{
    PeriodKind initialKind;
    YearChoices::Source monthKindYears; // the year combo of the month kind
    YearChoices::Source yearKindYears;  // the combo of the year kind
    bool commissionCaptions;            // "按日提成" ... instead of "按日查询" ...
    bool requiredPrompt;                // "请选择(必填)" instead of "请选择"
    bool focusSearchAfterKind;          // the search button takes the focus after a kind click
};

PeriodSiteInfo periodSite(PeriodSite site);

// The five item captions of the radio group.
QStringList periodKindItems(bool commission);
// "请选择" or "请选择(必填)".
QString periodPrompt(bool required);

// Which controls a kind shows.
struct PeriodControls
{
    bool day = false;       // the day edit
    bool combo = false;     // the month (or year) combo
    bool yearPanel = false; // the year of the month
    bool range = false;     // from and to
    bool prompt = false;    // the "请选择" label
    bool operator==(const PeriodControls &) const = default;
};
PeriodControls periodControls(PeriodKind kind);

// The values after the user chose a kind: Day sets the day to today; Month
// sets the month to the current one ("9", "10") and its year to this year;
// Year sets this year; Range moves the from-date 30 days before today and
// leaves the to-date. Other values are kept.
PeriodValues preparePeriod(PeriodKind kind, PeriodValues current, const QDateTime &now);

// "日期", "8月", "2026年", "时间段", "所有时间".
QString kindCaptionOf(const PeriodValues &values);
// "8月3日" for a day, "2026-03-01至2026-03-31" for a range, else the kind caption.
QString captionOfPeriod(const PeriodValues &values);
