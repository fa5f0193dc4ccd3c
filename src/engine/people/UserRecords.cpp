/*
 * Reads and writes userinfo rows and the cjyhpwd switch. The fifteen right columns sit in one
 * table, rightColumns(), whose order drives listSql(), the INSERT and UPDATE column lists and
 * rightValues(), so an entry added there reaches each statement with its bind in the matching
 * place. read() goes through UserRightFlags::fromRow instead, which names the columns itself.
 */
#include "UserRecords.h"

#include "Fields.h"
#include "Sql.h"

#include <QSqlQuery>

namespace UserRecords {

const QList<RightColumn> &rightColumns()
{
    // A function-local static built once on first call; each entry pairs a UserRightFlags member
    // pointer with its column and list title, which is what lets the loops below read flags
    // generically.
    static const QList<RightColumn> list = {
        {&UserRightFlags::purchasesRight, "rkright", "员工享有权限|采购进货/退货"},
        {&UserRightFlags::salesRight, "ckright", "员工享有权限|销售出货/退货"},
        {&UserRightFlags::stockRight, "kcright", "员工享有权限|库存查看"},
        {&UserRightFlags::profitRight, "splrright", "员工享有权限|商品利润"},
        {&UserRightFlags::incomeRight, "SZright", "员工享有权限|其他收支"},
        {&UserRightFlags::usersRight, "yhright", "员工享有权限|员工管理"},
        {&UserRightFlags::partnersRight, "khglright", "员工享有权限|客户/供货商/往来单位管理"},
        {&UserRightFlags::statisticsRight, "statright", "员工享有权限|销售统计"},
        {&UserRightFlags::backupRight, "Sjbfright", "员工享有权限|数据备份"},
        {&UserRightFlags::restoreRight, "SjhyRight", "员工享有权限|数据还原"},
        {&UserRightFlags::upgradeRight, "ZxsjRight", "员工享有权限|在线升级"},
        {&UserRightFlags::noEdit, "noeditright",
         "不允许删除修改已录入的采购记录和销售记录（只允许增加记录）"},
        {&UserRightFlags::noRepayment, "NoHKright", "不允许执行“还供货商款”和“客户还款”操作"},
        {&UserRightFlags::ownRecordsOnly, "Nockqtyhright",
         "不允许看到其他用户录入的记录（仅可以查看并操作自己录入的记录）"},
        {&UserRightFlags::operatorFixed, "ggyhright", "不允许更改进货和出货人"},
    };
    return list;
}

QString listSql()
{
    QStringList select{QStringLiteral("rowid AS id"), QStringLiteral("userId"), QStringLiteral("userName")};
    for (const RightColumn &c : rightColumns())
        select << QStringLiteral("CASE WHEN %1 <> 0 THEN '√' ELSE '' END AS %1").arg(QString::fromLatin1(c.column));
    return QStringLiteral("SELECT %1 FROM userinfo ORDER BY rowid").arg(select.join(QStringLiteral(", ")));
}

bool exists(const QString &id)
{
    // A found row yields 1; none yields an invalid variant.
    return Sql::scalar(QStringLiteral("SELECT 1 FROM userinfo WHERE userId = ?"), {id}).isValid();
}

bool read(const QString &id, User *user)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT * FROM userinfo WHERE userId = ?"), {id});
    // When no row matches, *user is left untouched.
    if (!q.next())
        return false;
    user->id = Fields::text(q, QStringLiteral("userId"));
    user->name = Fields::text(q, QStringLiteral("userName"));
    user->password = Fields::text(q, QStringLiteral("userPass"));
    user->rights = UserRightFlags::fromRow(q);
    return true;
}

namespace {

QStringList rightNames()
{
    QStringList names;
    for (const RightColumn &c : rightColumns())
        names << QString::fromLatin1(c.column);
    return names;
}

QVariantList rightValues(const UserRightFlags &rights)
{
    QVariantList values;
    for (const RightColumn &c : rightColumns())
        values << ((rights.*c.flag) ? 1 : 0);
    return values;
}

}

void add(const User &user)
{
    const QStringList rights = rightNames();
    // The id is bound as given while password and name pass through Sql::text; the right values
    // follow in column order to match ", ?" repeated once per right, so fifteen rights give
    // eighteen marks in VALUES.
    QVariantList binds{user.id, Sql::text(user.password), Sql::text(user.name)};
    binds += rightValues(user.rights);
    Sql::exec(QStringLiteral("INSERT INTO userinfo(userId, userPass, userName, %1) VALUES(?, ?, ?%2)")
                  .arg(rights.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(rights.size())),
              binds);
}

bool change(const QString &oldId, const User &user)
{
    // The id is set along with the rest, so a user can be renamed; oldId is bound last, after the
    // right values, for the WHERE clause.
    QVariantList binds{user.id, Sql::text(user.password), Sql::text(user.name)};
    binds += rightValues(user.rights);
    binds << oldId;
    return Sql::exec(QStringLiteral("UPDATE userinfo SET userId = ?, userPass = ?, userName = ?, %1 = ? WHERE userId = ?")
                         .arg(rightNames().join(QStringLiteral(" = ?, "))),
                     binds)
        > 0;
}

int remove(const QStringList &ids)
{
    // Deletes each id under one transaction committed after the loop; an unknown or repeated id
    // adds 0 to the count.
    Sql::Transaction transaction;
    int deleted = 0;
    for (const QString &id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM userinfo WHERE userId = ?"), {id});
    transaction.commit();
    return deleted;
}

QString storedId(const QString &id)
{
    Sql::Rows row = Sql::run(QStringLiteral("select userId from userinfo where userId = ?"), {id});
    // Returns the id as the row holds it rather than as it was passed.
    return row.next() ? Fields::text(row, QStringLiteral("userId")) : QString();
}

bool noNegativeStock()
{
    // Reads the first row only; with no row the empty result converts to 0 and the switch reads as
    // off.
    return Sql::scalar(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1")).toInt() != 0;
}

void setNoNegativeStock(bool on)
{
    Sql::Transaction transaction;
    // The UPDATE touches every row; only when it touches none is a row inserted, and the
    // transaction keeps the check and the insert together.
    if (Sql::exec(QStringLiteral("UPDATE cjyhpwd SET fkc = ?"), {on ? 1 : 0}) == 0)
        Sql::exec(QStringLiteral("INSERT INTO cjyhpwd(fkc) VALUES(?)"), {on ? 1 : 0});
    transaction.commit();
}

}
