#pragma once
#include <QList>
#include <QtGlobal>
#include <QString>

class DataGrid;

// Column layouts of the lists, kept as files in the program folder's
// smnewcolumn/ (a grid's whole column set as JSON; see
// DataGrid::columnSetJson). Failures never stop a list from loading: what is
// not a layout (a file that does not parse, a pipe or folder, a link to
// something else) is renamed "<name>.not-a-layout" and the defaults go into a
// new file; a link to a real layout file is written through; a file that
// cannot be written is reported through Messages.
namespace ColumnLayout {

// Default widths of the columns at positions 1, 2, ... (position 0, the id,
// keeps its own).
// The purchase and sales lists and their return lists.
inline const QList<int> kMovementWidths = {120, 120, 110, 94, 75, 50, 50, 68, 65, 50, 60, 80, 120};
// The customer, supplier and other-partner lists.
inline const QList<int> kPartnerWidths = {80, 60, 90, 68, 68, 60, 62, 60, 60, 60, 62, 60, 64, 60, 90};

// A column set is a few kilobytes; a file above this is no layout of ours. It
// is set aside (renamed "<name>.too-large", never deleted) and the defaults used,
// rather than keeping the list busy parsing it.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// <program folder>/smnewcolumn
QString folder();
QString filePath(const QString &fileName);

// The default widths were made for a smaller font; the grid's font widens
// them in proportion, so a whole date (and so amounts and names) still fits.
QList<int> scaledWidths(const DataGrid &grid, const QList<int> &widths);

// Sets the (scaled) default widths of the columns at positions 1, 2, ... and
// nothing else.
void setDefaultWidths(DataGrid &grid, const QList<int> &widths);

}

// Applies the grid's saved layout when its file exists and can be read; fields
// the file lacks keep their current settings and fields it names that the list
// no longer has are ignored. Otherwise sets the default widths and writes the
// file. Creates the folder when missing. True when a saved layout was applied.
bool restoreColumnLayout(DataGrid &grid, const QString &fileName, const QList<int> &defaultWidths);

// Applies the saved layout as restoreColumnLayout does; leaves the grid as it
// is when the file is missing or unreadable. True when a layout was applied.
bool loadColumnLayout(DataGrid &grid, const QString &fileName);

// Writes the grid's whole column set to the file, replacing it. On failure
// shows a message and returns false.
bool saveColumnLayout(DataGrid &grid, const QString &fileName);
