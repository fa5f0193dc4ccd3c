/*
 * Tests for a substring with the case folding that SQLite's LIKE applies, without running a query:
 * only ASCII A–Z fold to a–z, and every other UTF-16 unit compares as is.
 */
#include "LikeMatch.h"

namespace LikeMatch {

namespace {

char16_t foldAscii(char16_t c)
{
    // Only A–Z shift to lower case; letters outside ASCII stay as they are.
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

}

bool contains(QStringView item, QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return true;
    // A text longer than the item cannot fit, and this check also keeps the scan below within the
    // item's bounds.
    if (n > item.size())
        return false;
    bool letters = false;
    for (QChar c : text)
        letters |= (c.unicode() >= u'A' && c.unicode() <= u'Z') || (c.unicode() >= u'a' && c.unicode() <= u'z');
    // Without an ASCII letter the match is exact: Qt's own search.
    if (!letters)
        return item.indexOf(text, 0, Qt::CaseSensitive) >= 0;

    const char16_t *hay = reinterpret_cast<const char16_t *>(item.utf16());
    const char16_t *needle = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t first = foldAscii(needle[0]);
    const qsizetype last = item.size() - n;
    // Each start from 0 to item.size() - n first tests one unit and then the rest; for item "aBc"
    // and text "bc", last = 1 and the match is found at i = 1.
    for (qsizetype i = 0; i <= last; ++i) {
        if (foldAscii(hay[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && foldAscii(hay[i + k]) == foldAscii(needle[k]))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

}
