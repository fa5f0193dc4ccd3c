/*
 * Cuts the status bar's news line out of a fetched page. setNews keeps the page and reads its item
 * count, and every fifth call to tick moves to the next item, taking the text between that item's
 * marker and the next one.
 */
#include "NewsTicker.h"

#include <algorithm>

namespace {
// 1-based position of the first occurrence, 0 when absent (an empty marker is
// never found).
qsizetype position(const QString &text, const QString &marker)
{
    if (marker.isEmpty())
        return 0;
    return text.indexOf(marker) + 1;
}
}

// Example: text ab1.xy2.z with start 1. and end 2. gives s 3, e 7, count 7-3-2 = 2 and from 4, so
// the result is xy. A missing end marker makes e 0 and the count negative, so the result is empty.
QString textBetween(const QString &text, const QString &startMarker, const QString &endMarker)
{
    const qsizetype s = position(text, startMarker);
    const qsizetype e = position(text, endMarker);
    const qsizetype count = e - s - startMarker.size();
    if (count <= 0)
        return {};
    const qsizetype from = std::max<qsizetype>(s + startMarker.size(), 1) - 1; // 0-based
    if (from >= text.size())
        return {};
    return text.mid(from, count);
}

void NewsTicker::setNews(const QString &text)
{
    m_newsText = text;
    bool ok = false;
    const int count = textBetween(text, QStringLiteral("TOPCNT"), QStringLiteral("ENDCNT")).toInt(&ok);
    if (ok)
        m_newsCount = count;
}

void NewsTicker::tick()
{
    // 100 is a multiple of 5, so wrapping keeps the five-tick rhythm. With a count of 0 the index
    // wraps back to 1 every time.
    if (++m_tickCount > 100)
        m_tickCount = 1;
    if (m_tickCount % 5 != 0 || m_newsText.isEmpty())
        return;
    if (++m_newsIndex > m_newsCount)
        m_newsIndex = 1;
    m_newsLine = textBetween(m_newsText, QString::number(m_newsIndex) + QLatin1Char('.'),
                              QString::number(m_newsIndex + 1) + QLatin1Char('.'));
}
