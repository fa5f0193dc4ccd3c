/*
 * Turns userinfo rows into UserRightFlags, builds the signed-in user from the sign-in text, and
 * shows the two refusal messages. loadSignedInUser reads the row by the trimmed id: a row supplies
 * its name and flags, while the super user without a row gets every function right and its own
 * name. permitCommand and permitChange only show a box and hand held back, so callers must test
 * their result.
 */
#include "UserRights.h"

#include "Fields.h"
#include "Messages.h"
#include "Sql.h"

UserRightFlags UserRightFlags::superUser()
{
    UserRightFlags r;
    // The four restrictions keep their false defaults.
    r.purchasesRight = r.salesRight = r.stockRight = r.profitRight = r.incomeRight = r.usersRight = r.partnersRight = r.statisticsRight
        = r.backupRight = r.restoreRight = r.upgradeRight = true;
    return r;
}

// Reads each flag by column name, independent of rightColumns(); the list order there does not
// matter here.
UserRightFlags UserRightFlags::fromRow(const Sql::Rows &row)
{
    UserRightFlags r;
    r.purchasesRight = Fields::boolean(row, QStringLiteral("rkright"));
    r.salesRight = Fields::boolean(row, QStringLiteral("ckright"));
    r.stockRight = Fields::boolean(row, QStringLiteral("kcright"));
    r.profitRight = Fields::boolean(row, QStringLiteral("splrright"));
    r.incomeRight = Fields::boolean(row, QStringLiteral("SZright"));
    r.usersRight = Fields::boolean(row, QStringLiteral("yhright"));
    r.partnersRight = Fields::boolean(row, QStringLiteral("khglright"));
    r.statisticsRight = Fields::boolean(row, QStringLiteral("statright"));
    r.backupRight = Fields::boolean(row, QStringLiteral("Sjbfright"));
    r.restoreRight = Fields::boolean(row, QStringLiteral("Sjhyright"));
    r.upgradeRight = Fields::boolean(row, QStringLiteral("Zxsjright"));
    r.noEdit = Fields::boolean(row, QStringLiteral("Noeditright"));
    r.ownRecordsOnly = Fields::boolean(row, QStringLiteral("Nockqtyhright"));
    r.noRepayment = Fields::boolean(row, QStringLiteral("NoHKright"));
    r.operatorFixed = Fields::boolean(row, QStringLiteral("ggyhright"));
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
    Sql::Rows row = Sql::run(QStringLiteral("select * from userinfo where userId = ?"), {user.id});
    // A row stored under the super user's name takes precedence: its flags are used, though the
    // name is still replaced below.
    if (row.next()) {
        user.hasRow = true;
        user.name = Fields::text(row, QStringLiteral("userName"));
        user.rights = UserRightFlags::fromRow(row);
    } else if (user.id == superUserName()) {
        user.rights = UserRightFlags::superUser();
    }
    // Applied after either branch, so the super user's displayed name never comes from a row's
    // userName.
    if (user.id == superUserName())
        user.name = superUserName();
    return user;
}

bool permitCommand(bool held)
{
    // The box appears only on refusal; a held right returns true without a message.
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
