#pragma once
#include <QString>

namespace Sql {
class Rows;
}

// What the signed-in user may do: the eleven function rights and the four
// restrictions, one flag per right column of userinfo (named in its comment).
struct UserRightFlags {
    // Function rights (column in userinfo).
    bool purchasesRight = false;  // rkright: purchases and purchase returns
    bool salesRight = false;      // ckright: sales and sales returns
    bool stockRight = false;      // kcright: stock view
    bool profitRight = false;     // splrright: product, customer and employee profit, commission
    bool incomeRight = false;     // SZright: other income and expenses
    bool usersRight = false;      // yhright: users page
    bool partnersRight = false;   // khglright: customers, suppliers and other partners
    bool statisticsRight = false; // statright: sales statistics and debt statistics
    bool backupRight = false;     // Sjbfright: data backup (stored only)
    bool restoreRight = false;    // Sjhyright: data restore (stored only)
    bool upgradeRight = false;    // Zxsjright: online upgrade
    // Restrictions.
    bool noEdit = false;          // Noeditright: may not edit or delete entered records
    bool ownRecordsOnly = false;  // Nockqtyhright: sees only the records entered under the own name
    bool noRepayment = false;     // NoHKright: may not run the repayment commands
    bool operatorFixed = false;   // ggyhright: may not change the operator name

    // The built-in super user: every function right, no restriction.
    static UserRightFlags superUser();
    // The bits of a userinfo row; a null bit counts as not held.
    static UserRightFlags fromRow(const Sql::Rows &row);
};

// The user named at sign-in, read once when the main window is created.
struct SignedInUser {
    QString id;       // trimmed sign-in text: a userId or the super user's name
    QString name;     // userName of the row; the super user's name; else empty
    UserRightFlags rights;
    bool hasRow = false;
};

// The built-in user that has no userinfo row.
QString superUserName();

// Reads the user's row (user ids compare without regard to case). A user without
// a row gets no right, except the super user. Throws Sql::Error when the
// database cannot be read.
SignedInUser loadSignedInUser(const QString &signInText);

// Page and window commands: shows "对不起，您无此权限" when the right is not held.
// Returns whether it is held.
bool permitCommand(bool held);
// Edit, delete and repayment commands: shows "您无此权限。" when not held.
bool permitChange(bool held);
