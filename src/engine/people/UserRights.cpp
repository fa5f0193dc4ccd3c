#include "UserRights.h"

#include "Fields.h"
#include "Messages.h"
#include "Sql.h"

UserRightFlags UserRightFlags::superUser()
{
    UserRightFlags r;
    r.rkright = r.ckright = r.kcright = r.splrright = r.SZright = r.yhright = r.khglright = r.statright
        = r.Sjbfright = r.Sjhyright = r.Zxsjright = true;
    return r;
}

UserRightFlags UserRightFlags::fromRow(const QSqlQuery &row)
{
    UserRightFlags r;
    r.rkright = Fields::boolean(row, QStringLiteral("rkright"));
    r.ckright = Fields::boolean(row, QStringLiteral("ckright"));
    r.kcright = Fields::boolean(row, QStringLiteral("kcright"));
    r.splrright = Fields::boolean(row, QStringLiteral("splrright"));
    r.SZright = Fields::boolean(row, QStringLiteral("SZright"));
    r.yhright = Fields::boolean(row, QStringLiteral("yhright"));
    r.khglright = Fields::boolean(row, QStringLiteral("khglright"));
    r.statright = Fields::boolean(row, QStringLiteral("statright"));
    r.Sjbfright = Fields::boolean(row, QStringLiteral("Sjbfright"));
    r.Sjhyright = Fields::boolean(row, QStringLiteral("Sjhyright"));
    r.Zxsjright = Fields::boolean(row, QStringLiteral("Zxsjright"));
    r.Noeditright = Fields::boolean(row, QStringLiteral("Noeditright"));
    r.Nockqtyhright = Fields::boolean(row, QStringLiteral("Nockqtyhright"));
    r.NoHKright = Fields::boolean(row, QStringLiteral("NoHKright"));
    r.ggyhright = Fields::boolean(row, QStringLiteral("ggyhright"));
    return r;
}

QString superUserName()
{
    return QStringLiteral("超级用户");
}

SignedInUser loadSignedInUser(const QString &signInText)
{
    SignedInUser user;
    user.id = signInText.trimmed();
    QSqlQuery row = Sql::run(QStringLiteral("select * from userinfo where userId = ?"), {user.id});
    if (row.next()) {
        user.hasRow = true;
        user.name = Fields::text(row, QStringLiteral("userName"));
        user.rights = UserRightFlags::fromRow(row);
    } else if (user.id == superUserName()) {
        user.rights = UserRightFlags::superUser();
    }
    if (user.id == superUserName())
        user.name = superUserName();
    return user;
}

bool permitCommand(bool held)
{
    if (!held)
        Messages::get().box(QStringLiteral("对不起，您无此权限"), QStringLiteral("提示"));
    return held;
}

bool permitChange(bool held)
{
    if (!held)
        Messages::get().box(QStringLiteral("您无此权限。"), QStringLiteral("提示"));
    return held;
}
