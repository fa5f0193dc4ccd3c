/*
 * Reads columns of a result row by name, ignoring case, and turns their values into text, numbers,
 * flags and dates. A column the row lacks gives an invalid value, which every getter here treats
 * like NULL: empty text, zero, false or an invalid date.
 */
#include "Fields.h"

#include "DateText.h"

#include <QSqlField>

namespace Fields {

int index(const QSqlRecord &record, const QString &name)
{
    // QSqlRecord::indexOf already ignores case.
    return record.indexOf(name);
}

namespace {
QVariant value(const Sql::Rows &q, const QString &name)
{
    const int i = q.record().indexOf(name);
    if (i < 0)
        return {};
    return q.value(i);
}
}

bool isNull(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    return !v.isValid() || v.isNull();
}

QString text(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    if (!v.isValid() || v.isNull())
        return {};
    // Doubles are written with 15 significant digits, so a sum stored as 0.30000000000000004 reads
    // "0.3".
    if (v.userType() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

double number(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    if (!v.isValid() || v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 integer(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // A text such as "12.7" fails the integer conversion and is truncated through double to 12.
    return static_cast<qint64>(v.toDouble());
}

bool boolean(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    if (!v.isValid() || v.isNull())
        return false;
    // Text holding a whole number is true when non-zero; any other text only when it reads "true"
    // in any case, so "yes" is false.
    if (v.userType() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const int i = t.toInt(&ok);
        if (ok)
            return i != 0;
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toLongLong() != 0;
}

QDate date(const Sql::Rows &q, const QString &name)
{
    const QVariant v = value(q, name);
    if (!v.isValid() || v.isNull())
        return {};
    return DateText::parse(v.toString());
}

}
