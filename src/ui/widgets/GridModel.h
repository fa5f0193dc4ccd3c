#pragma once
#include "GridColumn.h"
#include "GridDataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <functional>
#include <memory>

// Colours of one cell; an invalid colour keeps the grid's own.
struct GridCellStyle
{
    QColor background;
    QColor foreground;
};

// The table model of a DataGrid: the source's rows through the grid's column
// set (display order, titles, formats, ticks, colours). Hidden columns stay in
// the model; the view hides them.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        SortMarkerRole = Qt::UserRole + 1,
        // The pixels a cell's text needs (data), and a column's title and
        // footer (headerData): what the grid widens its columns to.
        ContentWidthRole,
    };
    using StyleFunction = std::function<GridCellStyle(int row, const QString &field)>;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Replaces the rows; the column set becomes one default column per field.
    void setSource(std::unique_ptr<GridDataSource> source);
    // See GridDataSource::insertNewest.
    bool insertNewest(qint64 id);
    GridDataSource *source() const { return m_source.get(); }

    const QList<GridColumn> &columns() const { return m_columns; }
    // Columns for fields the source lacks are dropped.
    void setColumns(const QList<GridColumn> &columns);
    // Changes the settings of one column showing the same field, keeping rows
    // and selection.
    void setColumn(int column, const GridColumn &settings);
    // Position of the source column shown in a grid column, or -1.
    int sourceColumn(int column) const;

    void setStyleFunction(StyleFunction style);
    // The fonts the content widths are measured in.
    void setFonts(const QFont &cells, const QFont &titles, const QFont &footer);
    // Sorts by a grid column; the caller sets the markers.
    void sortBy(int column, Qt::SortOrder order);
    // Restricts the rows to those whose field equals value (see GridDataSource).
    void filter(const QString &field, const QVariant &value);
    void clearFilter();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Every row's tick of a tick column set or cleared at once, by the program:
    // one change for the whole column and no checkToggled.
    void setAllChecked(int column, bool checked);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // True when some column has a footer.
    bool hasFooter() const;
    // The footer cell of a column: its text, or its sum over all rows in its
    // format.
    QString footerText(int column) const;

    // The pixels a column's title (with room for the sort marker) and its
    // footer cell need; a footer text that runs on over the next columns
    // does not count. Cells: see cellWidth.
    int titleAndFooterWidth(int column) const;
    int cellWidth(int row, int column) const;

    // How many of the shown columns (in display order), starting at column,
    // its footer cell covers: a text runs on over the following columns that
    // have no footer.
    int footerSpan(int column, const QList<int> &shown) const;

    // The default column set of the current source.
    QList<GridColumn> defaultColumns() const;

signals:
    void checkToggled(int row, const QString &field, bool checked);

private:
    void mapColumns();
    void forgetFooters();

    std::unique_ptr<GridDataSource> m_source;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    StyleFunction m_style;
    QFontMetrics m_cellMetrics;
    QFontMetrics m_titleMetrics;
    QFontMetrics m_footerMetrics;
    // Footer texts by column, until rows or columns change: the footer paints
    // and measures them often, and a memory source adds its rows each time.
    mutable QHash<int, QString> m_footerTexts;
};

// True for the values a tick column shows as ticked (1, true, "1", "True").
bool gridIsTicked(const QVariant &value);

// A cell's text as the grid shows, measures and tips it: GridFormat::cell,
// cut with "…" after the first 2000 characters.
QString gridShownCell(const QVariant &value, const QString &format);

// A cell's text as a printout holds it: GridFormat::cell, whole up to 20000
// characters (a printed row may run over pages), cut with "…" beyond.
QString gridPrintedCell(const QVariant &value, const QString &format);
