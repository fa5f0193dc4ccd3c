/*
 * Builds two helpers shared by every grid source from its virtual members: a case-insensitive
 * field lookup where the first match wins, and the exact sums as doubles.
 */
#include "GridDataSource.h"

int GridDataSource::fieldIndex(const QString &field) const
{
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<double> GridDataSource::sums(const QList<int> &columns) const
{
    QList<double> result;
    for (const Amount &sum : exactSums(columns))
        result.append(sum.toDouble());
    return result;
}
