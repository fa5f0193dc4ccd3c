#pragma once
#include <QString>
#include <QStringList>

// The order a Chinese reader expects of a list of names: pinyin
// (百货, 零食, 日用, 饮料), through QCollator with the zh_CN locale (ICU). Used
// for the drop-down lists the program sorts itself; grids keep the order of
// their statements.
namespace ChineseOrder {

bool less(const QString &a, const QString &b);
void sort(QStringList &list);
QStringList sorted(QStringList list);

}
