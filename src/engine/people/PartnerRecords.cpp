/*
 * Builds and runs the KhGHS statements for partners, taking column names, placeholders and bind
 * values from the one column table PartnerColumns::all(), so the SELECT, INSERT and UPDATE texts
 * and their binds come out in the same order. values() trims and length-checks each member and is
 * given the finished statement text, so an over-long value throws before anything runs. list()
 * only assembles a Statement; the caller runs it.
 */
#include "PartnerRecords.h"

#include "PartnerColumns.h"
#include "Sql.h"

#include <QSqlQuery>

namespace PartnerRecords {

namespace {

// The trimmed values in column order; throws when one is longer than its column.
QVariantList values(const Partner &partner, const QString &statement)
{
    QVariantList out;
    // Walks the same column table as columnNames(), so the i-th value binds to the i-th column
    // name in the statements below.
    for (const PartnerColumns::Column &c : PartnerColumns::all()) {
        const QString value = (partner.*c.member).trimmed();
        const QString name = QString::fromLatin1(c.name);
        const int limit = PartnerColumns::maxLength(c.field);
        // A limit of 0 or less leaves the column unchecked; with a limit of 20, a 21-character
        // trimmed value throws, and the error carries the statement text.
        if (limit > 0 && value.size() > limit)
            throw Sql::Error(QStringLiteral("%1 is longer than %2 characters").arg(name).arg(limit), statement);
        out << Sql::text(value);
    }
    return out;
}

QStringList columnNames()
{
    QStringList names;
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        names << QString::fromLatin1(c.name);
    return names;
}

}

bool nameTaken(PartnerNames::Kind kind, const QString &shortName, qint64 exceptId)
{
    // The exceptId default of 0 lets a new partner be checked against every row, while an edit
    // passes its own PeoId so its own row does not count as taken; a hit yields 1 and a miss an
    // invalid variant.
    return Sql::scalar(QStringLiteral("SELECT 1 FROM KhGHS WHERE Peotype = ? AND Peocode = ? AND PeoId <> ? LIMIT 1"),
                       {PartnerNames::kindCode(kind), shortName.trimmed(), exceptId})
        .isValid();
}

QString shortName(qint64 id)
{
    return Sql::scalar(QStringLiteral("SELECT Peocode FROM KhGHS WHERE PeoId = ?"), {id}).toString();
}

qint64 add(PartnerNames::Kind kind, const Partner &partner)
{
    // With N columns this reads INSERT INTO KhGHS(c1, ..., cN, Peotype) VALUES(?, ..., ?, ?): the
    // repeated "?, " supplies N marks and the trailing ? takes the kind, which is why kindCode is
    // appended after the column values.
    const QString sql = QStringLiteral("INSERT INTO KhGHS(%1, Peotype) VALUES(%2?)")
                            .arg(columnNames().join(QStringLiteral(", ")),
                                 QStringLiteral("?, ").repeated(PartnerColumns::all().size()));
    QVariantList binds = values(partner, sql);
    binds << PartnerNames::kindCode(kind);
    Sql::Rows q = Sql::run(sql, binds);
    return q.lastInsertId().toLongLong();
}

bool update(qint64 id, PartnerNames::Kind kind, const Partner &partner)
{
    // Joining the names with " = ?, " plus the literal's own " = ?" gives c1 = ?, ..., cN = ?; the
    // id and kind binds follow the N values, and because Peotype must match, an id of another kind
    // changes nothing and returns false.
    const QString sql = QStringLiteral("UPDATE KhGHS SET %1 = ? WHERE PeoId = ? AND Peotype = ?")
                            .arg(columnNames().join(QStringLiteral(" = ?, ")));
    QVariantList binds = values(partner, sql);
    binds << id << PartnerNames::kindCode(kind);
    return Sql::exec(sql, binds) > 0;
}

int remove(const QList<qint64> &ids)
{
    // The commit runs only after every delete has succeeded; an id that matches no row, or one
    // repeated in the list, adds 0, so the count can be less than ids.size().
    Sql::Transaction transaction;
    int deleted = 0;
    for (qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM KhGHS WHERE PeoId = ?"), {id});
    transaction.commit();
    return deleted;
}

Statement list(PartnerNames::Kind kind, const QString &findText, bool ownerOnly, const QString &owner)
{
    QStringList select{QStringLiteral("PeoId AS peoid")};
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        select << QStringLiteral("%1 AS \"%2\"").arg(QString::fromLatin1(c.name), PartnerColumns::title(c.field, kind));
    select << QStringLiteral("Peotype AS peotype");

    Statement s;
    s.sql = QStringLiteral("SELECT %1 FROM KhGHS WHERE Peotype = ?").arg(select.join(QStringLiteral(", ")));
    s.binds << PartnerNames::kindCode(kind);
    const QString text = findText.trimmed();
    if (!text.isEmpty()) {
        QStringList any;
        // One LIKE per column, each with its own copy of the pattern, so the binds grow by one per
        // column after the kind; a row matches when any one column contains the text.
        for (const QString &name : columnNames()) {
            any << name + QStringLiteral(" LIKE ? ESCAPE '\\'");
            s.binds << Sql::containsPattern(text);
        }
        s.sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The owner filter is appended after the search clause, so its bind follows the search binds
    // in the same order as the ? marks.
    if (ownerOnly) {
        s.sql += QStringLiteral(" AND Peoywy = ?");
        s.binds << Sql::text(owner);
    }
    s.sql += QStringLiteral(" ORDER BY PeoId DESC");
    return s;
}

}
