#pragma once
#include <QStringList>

// The names a salesperson or handler box offers: the built-in super user
// first, then the userName of every userinfo row in table order.
namespace UserNames {
QStringList withSuperUser(); // throws Sql::Error
}
