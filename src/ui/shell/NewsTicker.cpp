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
    NewsText = text;
    bool ok = false;
    const int count = textBetween(text, QStringLiteral("TOPCNT"), QStringLiteral("ENDCNT")).toInt(&ok);
    if (ok)
        NewsCount = count;
}

void NewsTicker::tick()
{
    if (++TickCount > 100)
        TickCount = 1;
    if (TickCount % 5 != 0 || NewsText.isEmpty())
        return;
    if (++NewsIndex > NewsCount)
        NewsIndex = 1;
    NewsLine = textBetween(NewsText, QString::number(NewsIndex) + QLatin1Char('.'),
                              QString::number(NewsIndex + 1) + QLatin1Char('.'));
}
