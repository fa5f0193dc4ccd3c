/*
 * Reads the partners of one kind for the group SMS window and writes the SMS signature into dxzc.
 * storeSignature updates the row of the lowest ID. It inserts a row with an empty serial and
 * password only when no row was changed, all within one transaction.
 */
#include "GroupSmsRecords.h"

#include "Sql.h"

namespace GroupSmsRecords {

QList<Partner> partners(PartnerNames::Kind kind)
{
    // Columns are read by position below, so their order here must match.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT PeoId, Peocode, PeoContPeoname, PeoTel, Peomobil, PeoCompanyname "
                                          "FROM KhGHS WHERE Peotype = ? ORDER BY PeoId DESC"),
                           {PartnerNames::kindCode(kind)});
    QList<Partner> rows;
    while (q.next()) {
        Partner p;
        p.id = q.value(0).toLongLong();
        p.shortName = q.value(1).toString();
        p.contact = q.value(2).toString();
        p.phone = q.value(3).toString();
        p.mobile = q.value(4).toString();
        p.company = q.value(5).toString();
        rows << p;
    }
    return rows;
}

void storeSignature(const QString &signature)
{
    Sql::Transaction transaction;
    // The account row is the first one, as SmsAccount::read takes it.
    const int changed = Sql::exec(
        QStringLiteral("UPDATE dxzc SET 签名 = ? WHERE ID = (SELECT MIN(ID) FROM dxzc)"), {Sql::text(signature)});
    if (changed == 0)
        Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('', '', ?)"), {Sql::text(signature)});
    transaction.commit();
}

}
