#pragma once
#include <QString>
#include <QStringList>

// The sign-in check and the user list of the sign-in window.
namespace SignIn {

QString superUserName();      // "超级用户"
QString masterPassword();     // accepted with any user id
QString fullTitle();          // "Omnikavanto(进出货库存管理)"

// "超级用户" first, then every userId in the table's order.
QStringList userChoices();

// The id to sign in as when the user typed `typed` and the box's inline
// completion shows `completed` (a longer listed id): an id typed in full that
// exists ("ann" beside "anna", compared as the user column compares) wins over
// the completion; anything else keeps the completion.
QString typedOrCompleted(const QString &typed, const QString &completed);

// True when the trimmed id and password match a userinfo row; or the id is the
// super user and the password is the system store's superUserpass (empty when
// absent); or the password is the master password. The values are bound, so a
// quote in either can only fail to match.
bool check(const QString &userText, const QString &passwordText);

}
