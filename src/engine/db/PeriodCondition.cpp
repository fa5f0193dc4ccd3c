/*
 * Checks the typed month and year texts of a period choice, turns any period into its first day
 * and the day after its last, and builds SQL date conditions with those bounds as bound ISO date
 * values. Bad texts that skipped checkPeriod give invalid bounds, and the conditions then select
 * no row.
 */
#include "PeriodCondition.h"

#include "DateText.h"

namespace {

// Years outside this range cannot be written as the four-digit text that the
// stored dates compare with.
constexpr int kFirstYear = 1000;
// 9998 rather than 9999 because the day after a year or a December falls in the next year, which
// must still be four digits.
constexpr int kLastYear = 9998;

bool wholeNumber(const QString &text, int *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only ASCII digits pass, so signs, inner spaces and full-width digits are refused; toInt
    // still fails on a number too large for int.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

bool validYear(const QString &text, int *year)
{
    return wholeNumber(text, year) && *year >= kFirstYear && *year <= kLastYear;
}

bool validMonth(const QString &text, int *month)
{
    return wholeNumber(text, month) && *month >= 1 && *month <= 12;
}

const QString kMonthMessage = QStringLiteral("月份输入有误,应为1到12的数字！");
const QString kYearMessage = QStringLiteral("年份输入有误,应为四位数字的年份！");

}

bool checkPeriod(const PeriodValues &values, QString *message)
{
    int month = 0;
    int year = 0;
    QString problem;
    if (values.kind == PeriodKind::Month) {
        // The month is judged first, so when both texts are wrong only the month message is given.
        if (!validMonth(values.monthOrYear, &month))
            problem = kMonthMessage;
        else if (!validYear(values.yearOfMonth, &year))
            problem = kYearMessage;
    } else if (values.kind == PeriodKind::Year) {
        if (!validYear(values.monthOrYear, &year))
            problem = kYearMessage;
    }
    // Written whenever asked for, empty when the values pass.
    if (message)
        *message = problem;
    return problem.isEmpty();
}

PeriodBounds periodBounds(const PeriodValues &values)
{
    PeriodBounds b;
    int month = 0;
    int year = 0;
    switch (values.kind) {
    case PeriodKind::Day:
        if (values.day.isValid()) {
            b.first = values.day;
            b.afterLast = values.day.addDays(1);
        }
        break;
    case PeriodKind::Month:
        if (validMonth(values.monthOrYear, &month) && validYear(values.yearOfMonth, &year)) {
            // Month "2" of year "2024" gives 2024-02-01 up to 2024-03-01.
            b.first = QDate(year, month, 1);
            b.afterLast = b.first.addMonths(1);
        }
        break;
    case PeriodKind::Year:
        if (validYear(values.monthOrYear, &year)) {
            b.first = QDate(year, 1, 1);
            b.afterLast = QDate(year + 1, 1, 1);
        }
        break;
    case PeriodKind::Range:
        if (values.from.isValid() && values.to.isValid()) {
            b.first = values.from;
            // The to day is included by ending one day after it; a from later than to gives bounds
            // that select nothing.
            b.afterLast = values.to.addDays(1);
        }
        break;
    case PeriodKind::All:
        break;
    }
    return b;
}

SqlCondition PeriodCondition(const PeriodValues &values, const QString &column)
{
    if (values.kind == PeriodKind::All)
        return {};
    const PeriodBounds b = periodBounds(values);
    if (!b.isValid())
        return {QStringLiteral(" and 0"), {}}; // unchecked bad input selects nothing
    return {QStringLiteral(" and %1 >= ? and %1 < ?").arg(column),
            {DateText::iso(b.first), DateText::iso(b.afterLast)}};
}

SqlCondition PeriodEndCondition(const PeriodValues &values, const QString &column)
{
    if (values.kind == PeriodKind::All)
        return {};
    const PeriodBounds b = periodBounds(values);
    if (!b.isValid())
        return {QStringLiteral(" and 0"), {}};
    return {QStringLiteral(" and %1 < ?").arg(column), {DateText::iso(b.afterLast)}};
}
