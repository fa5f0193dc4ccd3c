#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <Qt>

// What the footer cell under a column shows.
enum class GridFooterKind { None, Text, Sum };

// The marker drawn in a column title; it also decides the direction of the
// next title-click sort.
enum class GridSortMarker { None, Ascending, Descending };

// The settings a grid keeps for one column. A column set is a list of these in
// display order; it is what a layout file stores.
struct GridColumn
{
    QString field;          // field name in the data source
    QString title;          // caption; "band|title" puts a band caption above
    int width = 80;         // pixels; the least the column shows, widened to its content
    bool widthByUser = false; // width set by the user's drag: kept as it is, even narrower than the content
    bool visible = true;
    GridFooterKind footerKind = GridFooterKind::None;
    QString footerText;     // shown when footerKind is Text
    QString footerFormat;   // number format of a Sum footer ("#0.00"); empty: general
    Qt::Alignment footerAlignment = Qt::AlignRight | Qt::AlignVCenter;
    QString displayFormat;  // number format of the cells; empty: general
    bool checkBox = false;  // shown as a tick the user can toggle
    GridSortMarker sortMarker = GridSortMarker::None; // not stored in layouts

    bool operator==(const GridColumn &) const = default;
};

namespace GridColumns {

// The whole column set as JSON text (display order, field, title, width,
// visibility, footer and display settings).
QByteArray toJson(const QList<GridColumn> &columns);
// Parses what toJson wrote. False (and *error set) for anything else.
bool fromJson(const QByteArray &json, QList<GridColumn> *columns, QString *error = nullptr);

// Fits a stored column set onto the columns a list has now: fields that both
// know take the stored settings in the stored order, stored fields the list no
// longer has are dropped, and the list's other columns keep their current
// settings, each placed after the column it followed before.
QList<GridColumn> merge(const QList<GridColumn> &current, const QList<GridColumn> &stored);

}
