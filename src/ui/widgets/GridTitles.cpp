/*
 * Splits column titles at their first '|' into band and caption, and merges adjacent titles
 * sharing a band into one Band.
 */
#include "GridTitles.h"

namespace GridTitles {

QString band(const QString &title)
{
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

QString caption(const QString &title)
{
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? title : title.mid(bar + 1);
}

QList<Band> bands(const QStringList &titles)
{
    QList<Band> result;
    for (int i = 0; i < titles.size(); ++i) {
        if (!titles.at(i).contains(QLatin1Char('|')))
            continue;
        const QString text = band(titles.at(i));
        // Example: titles A|x, A|y, z, A|w give bands {0,1,A} and {3,3,A}, since z has no bar and
        // breaks the run.
        if (!result.isEmpty() && result.last().last == i - 1 && result.last().text == text)
            result.last().last = i;
        else
            result.append(Band{i, i, text});
    }
    return result;
}

}
