#pragma once
#include <QStringView>

// SQLite's `item LIKE '%text%' ESCAPE '\'` with the text's % and _ escaped
// (Sql::containsPattern), worked out in C++ on texts already read: true when
// item holds text, the 26 ASCII letters compared without regard to case and
// every other character exactly, as SQLite's LIKE compares them.
namespace LikeMatch {

bool contains(QStringView item, QStringView text);

}
