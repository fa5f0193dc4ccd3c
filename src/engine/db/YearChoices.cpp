#include "YearChoices.h"

#include "Sql.h"

namespace YearChoices {

namespace {
QString yearsOf(const QString &table, const QString &column)
{
    return QStringLiteral("select year(%2) as syear from %1 where year(%2) is not null group by year(%2)")
        .arg(table, column);
}
}

QString statement(Source source)
{
    switch (source) {
    case Source::BothTables:
        // UNION drops the years both tables share.
        return QStringLiteral("select syear from (") + yearsOf(QStringLiteral("ypck"), QStringLiteral("出库日期"))
            + QStringLiteral(" union ") + yearsOf(QStringLiteral("yprk"), QStringLiteral("入库日期"))
            + QStringLiteral(") order by syear");
    case Source::Sales:
        return yearsOf(QStringLiteral("ypck"), QStringLiteral("出库日期")) + QStringLiteral(" order by syear");
    case Source::Purchases:
        return yearsOf(QStringLiteral("yprk"), QStringLiteral("入库日期")) + QStringLiteral(" order by syear");
    case Source::Repayments:
        return yearsOf(QStringLiteral("hkjl"), QStringLiteral("HKRQ")) + QStringLiteral(" order by syear");
    }
    return {};
}

QStringList years(Source source)
{
    return Sql::firstColumn(statement(source));
}

}
