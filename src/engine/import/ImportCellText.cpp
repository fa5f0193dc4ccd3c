/*
 * Turns a cell's text into a finite number or a date. A date is tried first as year-month-day
 * text, and then as a day count added to dayZero.
 */
#include "ImportCellText.h"

#include <QRegularExpression>
#include <cmath>

namespace ImportCellText {

bool number(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // On any failure, value is left untouched.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

std::optional<QDate> date(const QString &text, const QDate &dayZero)
{
    QString v = text;
    for (QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('.')})
        if (v.contains(separator)) {
            v.replace(separator, QLatin1Char('-'));
            break;
        }
    // Only the part before the first space or T is kept, so 2010-1-5 08:00 and 2010-1-5T08:00 both
    // read as the date.
    v = v.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    const QDate date = QDate::fromString(v, QStringLiteral("yyyy-M-d"));
    if (date.isValid())
        return date;
    // This is matched against the unaltered text. For example, 45.75 gives dayZero plus 45 days,
    // while 0 or 0.5 gives no date.
    static const QRegularExpression serial(QStringLiteral("^\\d{1,6}(\\.\\d+)?$"));
    if (serial.match(text).hasMatch()) {
        const double days = text.toDouble();
        if (days >= 1)
            return dayZero.addDays(qint64(std::floor(days)));
    }
    return std::nullopt;
}

}
