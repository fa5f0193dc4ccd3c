/*
 * Serves a GridDataSource to a table view as a Qt table model whose columns follow a GridColumn
 * list, not the source's own field order. m_sourceColumns maps each grid column to its source
 * field, and mapColumns rebuilds it whenever the list changes. Methods that change the source,
 * filter or columns reset the model or signal changes, and most of them also drop the cached
 * footer sums; footerText then recomputes all summed columns in one call to the source. The model
 * reports content widths for cells and for titles with their footers so the grid can fit columns,
 * and it cuts long texts before they are shown or printed.
 */
#include "GridModel.h"
#include "GridFormat.h"
#include "GridHeaderView.h"
#include "GridTitles.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// Default column widths measure only the first 50 rows, so opening a long list stays cheap.
const int kSampledRows = 50;

// A cell shows, measures and tips at most this many characters of a text (far
// more than the widest column shows), cut with "…"; the record keeps the whole
// text. A memo of many megabytes would otherwise be measured and laid out
// whole at every paint.
const qsizetype kMostShownChars = 2000;

}

QString gridShownCell(const QVariant &value, const QString &format)
{
    QString text = GridFormat::cell(value, format);
    if (text.size() <= kMostShownChars)
        return text;
    // Example: a text of 5000 characters keeps 2000, or 1999 when the 2000th is the first half of
    // a surrogate pair, and then gets an ellipsis.
    qsizetype kept = kMostShownChars;
    if (text.at(kept - 1).isHighSurrogate())
        --kept; // never half a character
    text.truncate(kept);
    // The ellipsis adds one character, so a cut text is at most kMostShownChars + 1 long.
    return text + QChar(0x2026);
}

QString gridPrintedCell(const QVariant &value, const QString &format)
{
    // A printout holds far more than the screen's cells, but a memo of
    // megabytes planted by another tool would run to thousands of pages.
    constexpr qsizetype kMostPrintedChars = 20000;
    QString text = GridFormat::cell(value, format);
    if (text.size() <= kMostPrintedChars)
        return text;
    qsizetype kept = kMostPrintedChars;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    text.truncate(kept);
    return text + QChar(0x2026);
}

namespace {

// Wide enough for the title and the first rows' texts, within bounds.
int defaultWidth(const GridDataSource &source, int column)
{
    // Measured with the application font, because the model has no view to ask.
    const QFontMetrics metrics(QGuiApplication::font());
    int widest = metrics.horizontalAdvance(source.fields().at(column));
    const int rows = qMin(kSampledRows, source.rowCount());
    for (int r = 0; r < rows; ++r)
        widest = qMax(widest, metrics.horizontalAdvance(gridShownCell(source.value(r, column), {})));
    // The width of the title or the widest sampled cell, plus 20 pixels, held between 64 and 300.
    // Example: a widest text of 400 pixels gives 300.
    return qBound(64, widest + 20, 300);
}

}

bool gridIsTicked(const QVariant &value)
{
    // Null is unticked. A string ticks only when it is "1" or "true" in any case after trimming.
    // Any other value ticks when its number is not 0, and a value that does not convert reads as
    // 0.
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return value.toDouble() != 0;
}

namespace {
// Room around a cell's text: the style's text margins and the grid line.
const int kCellPadding = 12;
// Room around a title: the header's margins, and the sort marker drawn at its
// right (see GridHeaderView), so a marker never covers the title.
const int kTitlePadding = 12;
const int kMarkerRoom = GridHeaderView::kMarkerRoom;
const int kFooterPadding = 10; // GridFooter's margins and border
const int kTickWidth = 24;     // a tick column's check box
}

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_cellMetrics(QGuiApplication::font())
    , m_titleMetrics(QGuiApplication::font())
    , m_footerMetrics(QGuiApplication::font())
{
}

void GridModel::setFonts(const QFont &cells, const QFont &titles, const QFont &footer)
{
    m_cellMetrics = QFontMetrics(cells);
    m_titleMetrics = QFontMetrics(titles);
    m_footerMetrics = QFontMetrics(footer);
}

void GridModel::forgetFooters()
{
    m_footerTexts.clear();
}

int GridModel::titleAndFooterWidth(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    const GridColumn &c = m_columns.at(column);
    // Counts the caption only, since the band text sits above it, plus padding and the marker room
    // whether or not a marker shows. Example: a 60-pixel caption needs 60 + 12 + 14 = 86.
    int width = m_titleMetrics.horizontalAdvance(GridTitles::caption(c.title)) + kTitlePadding + kMarkerRoom;
    // A text footer that runs on into a footerless neighbour gets the merged cell's room, so it
    // does not widen its own column.
    const bool runsOn = c.footerKind == GridFooterKind::Text && column + 1 < m_columns.size()
        && m_columns.at(column + 1).footerKind == GridFooterKind::None;
    if (c.footerKind != GridFooterKind::None && !runsOn)
        width = qMax(width, m_footerMetrics.horizontalAdvance(footerText(column)) + kFooterPadding);
    return width;
}

int GridModel::cellWidth(int row, int column) const
{
    if (!m_source || column < 0 || column >= m_columns.size() || row < 0 || row >= rowCount())
        return 0;
    const GridColumn &c = m_columns.at(column);
    // A tick column needs only room for the check box, whatever the value.
    if (c.checkBox)
        return kTickWidth;
    const QString text = gridShownCell(m_source->value(row, m_sourceColumns.at(column)), c.displayFormat);
    // An empty cell asks for no width.
    return text.isEmpty() ? 0 : m_cellMetrics.horizontalAdvance(text) + kCellPadding;
}

GridModel::~GridModel() = default;

void GridModel::setSource(std::unique_ptr<GridDataSource> source)
{
    // Cached sums belong to the old rows, so they are dropped; the columns go back to the new
    // source's defaults.
    beginResetModel();
    forgetFooters();
    m_source = std::move(source);
    m_columns = defaultColumns();
    mapColumns();
    endResetModel();
}

bool GridModel::insertNewest(qint64 id)
{
    if (!m_source)
        return false;
    beginResetModel();
    forgetFooters();
    // The model resets even when the source inserts nothing, and the result is passed back to the
    // caller.
    const bool inserted = m_source->insertNewest(id);
    endResetModel();
    return inserted;
}

QList<GridColumn> GridModel::defaultColumns() const
{
    QList<GridColumn> columns;
    if (!m_source)
        return columns;
    const QStringList fields = m_source->fields();
    for (int i = 0; i < fields.size(); ++i) {
        GridColumn c;
        c.field = fields.at(i);
        c.title = fields.at(i);
        // The title starts as the field name, and the width comes from the sampled contents.
        c.width = defaultWidth(*m_source, i);
        columns.append(c);
    }
    return columns;
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    forgetFooters();
    m_columns.clear();
    for (const GridColumn &c : columns)
        if (m_source && m_source->fieldIndex(c.field) >= 0)
            m_columns.append(c);
    mapColumns();
    endResetModel();
}

void GridModel::setColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // A different field (ignoring case) changes the mapping to the source, so it goes through a
    // full setColumns reset. The same field only refreshes that column's title and cells.
    if (m_columns.at(column).field.compare(settings.field, Qt::CaseInsensitive) != 0) {
        QList<GridColumn> columns = m_columns;
        columns[column] = settings;
        setColumns(columns);
        return;
    }
    m_columns[column] = settings;
    forgetFooters();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridModel::mapColumns()
{
    m_sourceColumns.clear();
    for (const GridColumn &c : m_columns)
        m_sourceColumns.append(m_source ? m_source->fieldIndex(c.field) : -1);
}

int GridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_sourceColumns.size() ? m_sourceColumns.at(column) : -1;
}

void GridModel::setStyleFunction(StyleFunction style)
{
    m_style = std::move(style);
    // Only colours change, so the view is told about just those two roles, over every cell.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void GridModel::sortBy(int column, Qt::SortOrder order)
{
    const int sourceCol = sourceColumn(column);
    // A column out of range or without a mapped source field leaves the order as it is. Footer
    // sums stay cached, since sorting moves rows without changing their totals.
    if (sourceCol < 0)
        return;
    beginResetModel();
    m_source->sort(sourceCol, order);
    endResetModel();
}

void GridModel::filter(const QString &field, const QVariant &value)
{
    if (!m_source)
        return;
    beginResetModel();
    // Which rows pass decides the footer sums, so they are dropped.
    forgetFooters();
    m_source->setFilter(m_source->fieldIndex(field), value);
    endResetModel();
}

void GridModel::clearFilter()
{
    if (!m_source)
        return;
    beginResetModel();
    forgetFooters();
    m_source->setFilter(-1, {});
    endResetModel();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    // No bounds check: a valid index from this model lies within m_columns and m_sourceColumns,
    // which mapColumns keeps the same length.
    const GridColumn &column = m_columns.at(index.column());
    const int sourceCol = m_sourceColumns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A tick column shows only its check state, no text.
        if (column.checkBox)
            return {};
        return gridShownCell(m_source->value(index.row(), sourceCol), column.displayFormat);
    case Qt::EditRole:
        // The edit role gives the raw source value, neither formatted nor cut.
        return m_source->value(index.row(), sourceCol);
    case ContentWidthRole:
        return cellWidth(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        return gridIsTicked(m_source->value(index.row(), sourceCol)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Alignment follows each value, so a column that mixes numbers and texts aligns cell by
        // cell.
        if (GridFormat::isNumber(m_source->value(index.row(), sourceCol)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_style)
            return {};
        // The style function gets the row and the field name. An invalid colour returns no value,
        // which leaves the view's default.
        const GridCellStyle style = m_style(index.row(), column.field);
        const QColor colour = role == Qt::BackgroundRole ? style.background : style.foreground;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only a tick column's check state can be set; every other edit is refused.
    if (!index.isValid() || role != Qt::CheckStateRole || !m_columns.at(index.column()).checkBox)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Stored as 1 or 0, which gridIsTicked reads back.
    m_source->setValue(index.row(), m_sourceColumns.at(index.column()), checked ? 1 : 0);
    forgetFooters();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Sent after the view is told, with the field name, so listeners need not know column
    // positions.
    emit checkToggled(index.row(), m_columns.at(index.column()).field, checked);
    return true;
}

void GridModel::setAllChecked(int column, bool checked)
{
    if (!m_source || column < 0 || column >= m_columns.size() || !m_columns.at(column).checkBox)
        return;
    const int rows = rowCount();
    const int sourceColumn = m_sourceColumns.at(column);
    // Sets every row that rowCount reports, then sends one change for the whole column.
    for (int row = 0; row < rows; ++row)
        m_source->setValue(row, sourceColumn, checked ? 1 : 0);
    forgetFooters();
    if (rows > 0)
        emit dataChanged(index(0, column), index(rows - 1, column), {Qt::CheckStateRole});
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns.at(index.column()).checkBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == SortMarkerRole)
        return int(m_columns.at(section).sortMarker);
    // The same role the cells answer, given here for a title together with its footer.
    if (role == ContentWidthRole)
        return titleAndFooterWidth(section);
    return {};
}

int GridModel::footerSpan(int column, const QList<int> &shown) const
{
    const int at = int(shown.indexOf(column));
    if (at < 0)
        return 0;
    // Only text footers span; a sum footer, or none, keeps its own cell.
    if (m_columns.at(column).footerKind != GridFooterKind::Text)
        return 1;
    int span = 1;
    // Counts in shown order, so hidden columns never break a run. Example: shown columns with
    // text, none, none and sum footers give the text a span of 3, stopping at the first column
    // with any footer.
    while (at + span < shown.size() && m_columns.at(shown.at(at + span)).footerKind == GridFooterKind::None)
        ++span;
    return span;
}

bool GridModel::hasFooter() const
{
    for (const GridColumn &c : m_columns)
        if (c.footerKind != GridFooterKind::None)
            return true;
    return false;
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(column);
    if (c.footerKind == GridFooterKind::Text)
        return c.footerText;
    if (c.footerKind != GridFooterKind::Sum || !m_source)
        return {};
    const auto cached = m_footerTexts.constFind(column);
    // Cached sums stay until the next change that calls forgetFooters.
    if (cached != m_footerTexts.constEnd())
        return *cached;
    // Ask for every summed column at once: the SQL source reads them all in
    // one pass and keeps them.
    QList<int> summed;
    QList<int> gridColumns;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).footerKind == GridFooterKind::Sum && m_sourceColumns.at(i) >= 0) {
            summed.append(m_sourceColumns.at(i));
            gridColumns.append(i);
        }
    // Sums pair with the requested columns by position. If fewer come back, the remaining columns
    // stay uncached: they return empty this time and are asked for again on the next call.
    const QList<Amount> sums = m_source->exactSums(summed);
    for (int i = 0; i < gridColumns.size() && i < sums.size(); ++i)
        m_footerTexts.insert(gridColumns.at(i), GridFormat::amount(sums.at(i), m_columns.at(gridColumns.at(i)).footerFormat));
    return m_footerTexts.value(column);
}
