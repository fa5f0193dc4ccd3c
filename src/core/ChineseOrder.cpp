#include "ChineseOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace ChineseOrder {

namespace {
// A collator per thread: QCollator is not safe to share between threads.
const QCollator &collator()
{
    thread_local const QCollator instance = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true); // "规格2" before "规格10"
        return c;
    }();
    return instance;
}
}

bool less(const QString &a, const QString &b)
{
    const int order = collator().compare(a, b);
    // Texts the collator holds equal (different width or case) still get a
    // fixed order.
    return order != 0 ? order < 0 : a < b;
}

void sort(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(), less);
}

QStringList sorted(QStringList list)
{
    sort(list);
    return list;
}

}
