/*
 * Turns a period site into fixed settings, and a chosen period kind into visible controls, default
 * values and captions, all as plain values with no widgets. A caller takes periodSite's entry for
 * its window and uses periodKindItems and periodPrompt for the labels. When a kind is picked,
 * periodControls and preparePeriod give the controls and values, and captionOfPeriod describes the
 * result, falling back to kindCaptionOf.
 */
#include "PeriodSelectorRules.h"

#include "DateText.h"

PeriodSiteInfo periodSite(PeriodSite site)
{
    using S = YearChoices::Source;
    switch (site) {
    case PeriodSite::PurchaseQuery:
        // Fields follow PeriodSiteInfo's order. PurchaseQuery is the only site that moves focus to
        // search after a kind click, StockProfit the only one with the required prompt.
        return {PeriodKind::All, S::BothTables, S::Purchases, false, false, true};
    case PeriodSite::SalesQuery:
        return {PeriodKind::All, S::BothTables, S::Sales, false, false, false};
    case PeriodSite::StockProfit:
        return {PeriodKind::Day, S::BothTables, S::BothTables, false, true, false};
    case PeriodSite::CustomerProfit:
    case PeriodSite::EmployeeProfit:
        return {PeriodKind::Day, S::BothTables, S::Sales, false, false, false};
    case PeriodSite::IncomeExpense:
        return {PeriodKind::Day, S::BothTables, S::Purchases, false, false, false};
    case PeriodSite::FinalProfit:
        return {PeriodKind::Month, S::BothTables, S::BothTables, false, false, false};
    case PeriodSite::DebtRepayments:
        return {PeriodKind::All, S::Repayments, S::Repayments, false, false, false};
    case PeriodSite::DebtMovements:
        return {PeriodKind::All, S::BothTables, S::Purchases, false, false, false};
    case PeriodSite::Commission:
        return {PeriodKind::Month, S::BothTables, S::Sales, true, false, false};
    }
    // Reached only for a value outside the enumerators: All, with both tables for either combo.
    return {PeriodKind::All, S::BothTables, S::BothTables, false, false, false};
}

QStringList periodKindItems(bool commission)
{
    if (commission)
        return {QStringLiteral("按日提成"), QStringLiteral("按月提成"), QStringLiteral("按年提成"),
                QStringLiteral("按时间段提成"), QStringLiteral("所有时间提成")};
    return {QStringLiteral("按日查询"), QStringLiteral("按月查询"), QStringLiteral("按年查询"),
            QStringLiteral("按时间段查询"), QStringLiteral("所有时间")};
}

QString periodPrompt(bool required)
{
    return required ? QStringLiteral("请选择(必填)") : QStringLiteral("请选择");
}

PeriodControls periodControls(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Day:
        return {true, false, false, false, true};
    case PeriodKind::Month:
        // Month and Year share the combo; only Month adds the year panel.
        return {false, true, true, false, true};
    case PeriodKind::Year:
        return {false, true, false, false, true};
    case PeriodKind::Range:
        return {false, false, false, true, true};
    case PeriodKind::All:
        break;
    }
    // All shows nothing, not even the prompt: every field of the default struct is false.
    return {};
}

PeriodValues preparePeriod(PeriodKind kind, PeriodValues v, const QDateTime &now)
{
    const QDate today = now.date();
    v.kind = kind;
    switch (kind) {
    case PeriodKind::Day:
        v.day = today;
        break;
    case PeriodKind::Month:
        // Unpadded decimal text, e.g. September 2026 stores "9" and "2026".
        v.monthOrYear = QString::number(today.month());
        v.yearOfMonth = QString::number(today.year());
        break;
    case PeriodKind::Year:
        v.monthOrYear = QString::number(today.year());
        break;
    case PeriodKind::Range:
        // Only the from-date moves: for 2026-03-31 it becomes 2026-03-01, while the to-date keeps
        // its earlier value.
        v.from = today.addDays(-30);
        break;
    case PeriodKind::All:
        break;
    }
    return v;
}

QString kindCaptionOf(const PeriodValues &v)
{
    switch (v.kind) {
    case PeriodKind::Day:
        return QStringLiteral("日期");
    case PeriodKind::Month:
        // Built from the stored text, trimmed, so a " 8" typed with a space still gives the plain
        // month caption.
        return v.monthOrYear.trimmed() + QStringLiteral("月");
    case PeriodKind::Year:
        return v.monthOrYear.trimmed() + QStringLiteral("年");
    case PeriodKind::Range:
        return QStringLiteral("时间段");
    case PeriodKind::All:
        break;
    }
    return QStringLiteral("所有时间");
}

QString captionOfPeriod(const PeriodValues &v)
{
    if (v.kind == PeriodKind::Day && v.day.isValid())
        return QStringLiteral("%1月%2日").arg(v.day.month()).arg(v.day.day());
    if (v.kind == PeriodKind::Range)
        return DateText::iso(v.from) + QStringLiteral("至") + DateText::iso(v.to);
    return kindCaptionOf(v);
}
