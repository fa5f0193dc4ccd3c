#pragma once
#include "GridColumn.h"
#include "GridModel.h"
#include "GridPrinter.h"

#include <QVariantMap>
#include <QWidget>
#include <memory>

class GridDataSource;
class GridTableView;
class QTableView;

// The one data grid of the program: every list shows its rows through one.
//
//   grid->setQuery(sql, binds);                 // or setRows(fields, rows)
//   restoreColumnLayout(*grid, "cgjhcolumn.ini", ColumnLayout::kMovementWidths);
//   grid->setColumnVisible(grid->columnOf("id"), false);
//   grid->setFooterText(1, caption);
//   grid->setFooterSum(grid->columnOf("合计"), "#0.00");
//   grid->setSortMarker(5, GridSortMarker::Descending);
//   connect(grid, &DataGrid::rowClicked, page, [](int, const QVariantMap &row) { ... row["id"] ... });
//
// Columns are addressed by their position in display order (columnOf() finds
// a field's); positions out of range are ignored. Loading rows replaces the
// column set with one default column per field, with no footers and no
// markers; a layout or the page's own settings are applied afterwards.
//
// Columns fit their content: a column's width (the page's, a layout's) is the
// least it shows, widened to its title, its footer and the rows shown so far,
// unless the user dragged it (GridColumn::widthByUser), which stands as
// dragged. Text cut short by a narrow column shows whole in its tooltip.
//
// A click on a column title sorts the loaded rows by that column: descending
// when its marker is ascending, else ascending, and sets its marker to match.
// Other columns keep their markers.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // ---- rows
    // Shows the rows of a SELECT (see GridSqlSource); throws Sql::Error when it
    // fails, leaving the grid as it was.
    void setQuery(const QString &sql, const QVariantList &binds = {}, const QString &keyField = QStringLiteral("id"));
    // Shows rows held in memory.
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    void setSource(std::unique_ptr<GridDataSource> source);
    // A row just added to the table the list shows (see
    // GridDataSource::insertNewest): first in the list and in the sums, without
    // loading the list again. False when the list must be loaded again.
    bool insertNewestRow(qint64 id);
    GridDataSource *source() const;
    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    // A row's values by field name.
    QVariantMap rowValues(int row) const;

    // ---- columns
    int columnCount() const;
    int columnOf(const QString &field) const;
    const QList<GridColumn> &columns() const;
    // Replaces the column set as given (fields the rows lack are dropped).
    void setColumns(const QList<GridColumn> &columns);
    void setColumn(int column, const GridColumn &settings);
    void setColumnVisible(int column, bool visible);
    // The width the column shows: its width widened to its content, or the
    // user's width.
    int shownWidth(int column) const;
    void hideColumns(const QStringList &fields);
    // The least the column shows (clears a width the user dragged).
    void setColumnWidth(int column, int width);
    void setColumnTitle(int column, const QString &title);
    void setDisplayFormat(int column, const QString &format);
    void setCheckBoxColumn(int column, bool checkBox);
    // Ticks or clears every row of a tick column (no checkToggled).
    void setAllChecked(int column, bool checked);
    void setFooterText(int column, const QString &text, Qt::Alignment alignment = Qt::AlignLeft);
    void setFooterSum(int column, const QString &format = {}, Qt::Alignment alignment = Qt::AlignRight);
    void clearFooter(int column);
    // The footer cell as shown.
    QString footerText(int column) const;

    // The whole column set as JSON, and back: stored columns are matched to
    // the current ones by field name (see GridColumns::merge). False, with the
    // columns unchanged, when the text is not a column set.
    QByteArray columnSetJson() const;
    bool restoreColumnSet(const QByteArray &json, QString *error = nullptr);

    // ---- sorting
    void setSortMarker(int column, GridSortMarker marker);
    GridSortMarker sortMarker(int column) const;
    // What a click on the column's title does.
    void titleClick(int column);

    // ---- selection and the current row
    void setMultiSelect(bool multi); // Ctrl and Shift select several rows (default on)
    QList<int> selectedRows() const; // ascending
    QVariantList selectedValues(const QString &field) const;
    int currentRow() const;          // -1 when none
    void setCurrentRow(int row);
    void setRowNumbersVisible(bool visible);
    // Colours per cell; called for each painted cell.
    void setCellStyle(GridModel::StyleFunction style);

    // ---- filtering
    // Shows only the rows whose field equals value (a null value shows none).
    void setFilter(const QString &field, const QVariant &value);
    void clearFilter();

    // ---- printing
    // Print preview with print; shows every row.
    void printPreview(const GridPrintOptions &options);
    bool print(QPrinter *printer, const GridPrintOptions &options) const;

    QTableView *view() const;
    GridModel *model() const { return m_model; }

signals:
    // A click on a row, with its values by field name.
    void rowClicked(int row, const QVariantMap &values);
    void currentRowChanged(int row);
    // The user ticked or cleared a check-box cell.
    void checkToggled(int row, const QString &field, bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColumnsToView();
    // Widens the row part of the fit to the rows now in view (and the first
    // rows before the grid is laid out), of one column or (-1) every shown
    // column; true when some column grew.
    bool measureRowsInView(int only = -1);
    void scheduleRowMeasure();
    void applyColumnToView(int column);
    void updateColumn(int column, const std::function<void(GridColumn &)> &change);

    GridModel *m_model;
    GridTableView *m_view;
    bool m_applying = false;
    bool m_userResizing = false;  // a mouse button is down on the titles
    bool m_measurePending = false;
    QList<int> m_rowWidths;       // per column: widest cell seen since the rows were loaded
};
