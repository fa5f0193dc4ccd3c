#include "YearChoices.h"

#include "DatabaseConnection.h"
#include "Sql.h"

#include <QSqlError>

#include <set>

namespace YearChoices {

namespace {

// A skip-scan over the date index: the smallest date from a lower bound and
// its year by year() itself, then on past every text that can hold no other
// year. A text that starts with four digits and "-" reads as that year or as
// none, so once one of them gave its year, the search goes on from "yyyy.",
// the first text after all of them. Any other text (leading blanks, other
// separators, a text year() refuses) moves the bound just past itself. Each
// step is one seek in the index, so a list costs a few steps per year
// whatever the number of rows.
class DateWalk
{
public:
    DateWalk(const QString &table, const QString &column)
        : m_after(Sql::connection())
        , m_from(Sql::connection())
    {
        const QString pick = QStringLiteral("select %2, year(%2) from %1 where %2 %3 ? order by %2 limit 1");
        prepare(m_after, pick.arg(table, column, QStringLiteral(">")));
        prepare(m_from, pick.arg(table, column, QStringLiteral(">=")));
        m_first = QStringLiteral("select %2, year(%2) from %1 where %2 is not null order by %2 limit 1")
                      .arg(table, column);
    }

    void collect(std::set<int> &years)
    {
        Sql::Rows first = Sql::run(m_first);
        if (!first.next())
            return;
        QVariant date = first.value(0);
        QVariant year = first.value(1);
        for (;;) {
            QSqlQuery *next = &m_after;
            QVariant bound = date;
            if (!year.isNull()) {
                years.insert(year.toInt());
                const QString text = date.toString();
                if (date.typeId() == QMetaType::QString && leadsWithYear(text)) {
                    next = &m_from;
                    bound = text.left(4) + QLatin1Char('.');
                }
            }
            next->bindValue(0, bound);
            if (!next->exec())
                throw failure(*next);
            if (!Sql::step(*next))
                return;
            date = next->value(0);
            year = next->value(1);
            next->finish();
        }
    }

private:
    static void prepare(QSqlQuery &query, const QString &sql)
    {
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw failure(query);
    }

    // As Sql::run reports a failure: the connection hears of it first.
    static Sql::Error failure(const QSqlQuery &query)
    {
        const QSqlError error = query.lastError();
        DatabaseConnection::instance()->noteStatementError(error);
        return Sql::Error(error.text(), query.lastQuery(), error.nativeErrorCode().toInt());
    }

    static bool leadsWithYear(const QString &text)
    {
        if (text.size() < 5 || text.at(4) != QLatin1Char('-'))
            return false;
        for (int i = 0; i < 4; ++i)
            if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
                return false;
        return true;
    }

    QSqlQuery m_after;
    QSqlQuery m_from;
    QString m_first;
};

void collect(const QString &table, const QString &column, std::set<int> &years)
{
    DateWalk(table, column).collect(years);
}

}

QStringList years(Source source)
{
    std::set<int> found;
    switch (source) {
    case Source::BothTables:
        collect(QStringLiteral("ypck"), QStringLiteral("出库日期"), found);
        collect(QStringLiteral("yprk"), QStringLiteral("入库日期"), found);
        break;
    case Source::Sales:
        collect(QStringLiteral("ypck"), QStringLiteral("出库日期"), found);
        break;
    case Source::Purchases:
        collect(QStringLiteral("yprk"), QStringLiteral("入库日期"), found);
        break;
    case Source::Repayments:
        collect(QStringLiteral("hkjl"), QStringLiteral("HKRQ"), found);
        break;
    }
    QStringList result;
    for (const int year : found)
        result.append(QString::number(year));
    return result;
}

}
