#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Banded titles: a title "band|caption" shows the band above the caption, and
// neighbouring columns with the same band share one band cell.
namespace GridTitles {

// The band part of a title; empty for a one-row title.
QString band(const QString &title);
// The part shown in the lower row (the whole title when it has no band).
QString caption(const QString &title);

struct Band
{
    int first; // index into the titles passed to bands()
    int last;
    QString text;
    bool operator==(const Band &) const = default;
};

// The band cells over a row of titles in display order (visible ones only).
QList<Band> bands(const QStringList &titles);

}
