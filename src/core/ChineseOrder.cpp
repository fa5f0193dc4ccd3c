#include "ChineseOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <vector>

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
    // A long list of short texts compares the collator's sort keys, made
    // once per text (ordered as the collator orders the texts), rather than
    // asking the collator twenty times a text: 100,000 names took 0.17 s. A
    // key is made from the whole text, while a comparison stops at the first
    // difference, so long texts are compared (10,000 names of 10 KB: 1 s of
    // keys).
    constexpr qsizetype kKeyedFrom = 64;
    constexpr qsizetype kKeyedUpToAverageChars = 64;
    qsizetype chars = 0;
    for (const QString &text : std::as_const(list))
        chars += text.size();
    if (list.size() < kKeyedFrom || chars > kKeyedUpToAverageChars * list.size()) {
        std::stable_sort(list.begin(), list.end(), less);
        return;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(list.size()));
    for (const QString &text : std::as_const(list))
        keys.push_back(collator().sortKey(text));
    std::vector<qsizetype> order(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byKey = keys[size_t(a)].compare(keys[size_t(b)]);
        return byKey != 0 ? byKey < 0 : list.at(a) < list.at(b);
    });
    QStringList sorted;
    sorted.reserve(list.size());
    for (qsizetype i : order)
        sorted << list.at(i);
    list = std::move(sorted);
}

QStringList sorted(QStringList list)
{
    sort(list);
    return list;
}

}
