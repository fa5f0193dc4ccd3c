/*
 * Wraps a GridTableView over a GridModel in one widget. Data comes from a source (an SQL query or
 * rows held in memory) given to the model. Columns are GridColumn settings kept in the model and
 * pushed to the view's header by applyColumnToView. A shown width combines the column's width with
 * the widest cell measured in the visible rows (m_rowWidths), the title and the footer; measuring
 * runs again after scrolling or resizing, queued once per event loop. m_applying keeps the grid's
 * own header resizes from being written back, and m_userResizing marks drags on the titles as the
 * user's widths.
 */
#include "DataGrid.h"
#include "GridFooter.h"
#include "GridHeaderView.h"
#include "GridMemorySource.h"
#include "GridSqlSource.h"
#include "GridTableView.h"

#include <QEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
{
    m_view = new GridTableView(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get one fixed height, the font's line height plus 6 pixels: a font 17 pixels high gives
    // rows of 23.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    setMultiSelect(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    // A model reset clears the measured widths and applies every column to the view again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnsToView);
    connect(m_model, &GridModel::checkToggled, this, &DataGrid::checkToggled);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
    m_model->setFonts(m_view->font(), m_view->horizontalHeader()->font(), m_view->footer()->font());
    // The title viewport is watched for mouse presses and releases that bracket a user resize; the
    // table viewport is watched for resizes that call for a new measure.
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::scheduleRowMeasure);
    // Each header resize is written back into the model's column, so the width goes into the saved
    // column set. Resizes made by applyColumnToView are skipped because m_applying is set, and the
    // model update is itself wrapped in m_applying so that nothing it raises comes back here.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_applying && column < m_model->columns().size()) {
            GridColumn c = m_model->columns().at(column);
            c.width = width;
            // A drag on the titles is the user's; the header's own stretching
            // is not.
            if (m_userResizing)
                c.widthByUser = true;
            m_applying = true;
            m_model->setColumn(column, c);
            m_applying = false;
        }
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        emit rowClicked(index.row(), rowValues(index.row()));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
}

DataGrid::~DataGrid() = default;

void DataGrid::setQuery(const QString &sql, const QVariantList &binds, const QString &keyField)
{
    setSource(std::make_unique<GridSqlSource>(sql, binds, keyField));
}

void DataGrid::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    setSource(std::make_unique<GridMemorySource>(fields, rows));
}

void DataGrid::setSource(std::unique_ptr<GridDataSource> source)
{
    m_model->setSource(std::move(source));
    // The first row becomes current without being selected. With no rows there is no index to make
    // current, so currentRowChanged(-1) is emitted directly.
    if (m_model->rowCount() > 0)
        m_view->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    else
        emit currentRowChanged(-1);
}

GridDataSource *DataGrid::source() const
{
    return m_model->source();
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

bool DataGrid::insertNewestRow(qint64 id)
{
    return m_model->insertNewest(id);
}

QVariant DataGrid::value(int row, const QString &field) const
{
    GridDataSource *s = source();
    // With no source the result is an invalid QVariant.
    return s ? s->value(row, s->fieldIndex(field)) : QVariant();
}

QVariantMap DataGrid::rowValues(int row) const
{
    QVariantMap values;
    GridDataSource *s = source();
    if (!s || row < 0 || row >= s->rowCount())
        return values;
    const QStringList fields = s->fields();
    const QVariantList list = s->rowValues(row);
    // list.value(i) gives an invalid QVariant where a row holds fewer values than there are
    // fields.
    for (int i = 0; i < fields.size(); ++i)
        values.insert(fields.at(i), list.value(i));
    return values;
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

int DataGrid::columnOf(const QString &field) const
{
    const QList<GridColumn> &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QList<GridColumn> &DataGrid::columns() const
{
    return m_model->columns();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // The current row is remembered and set again after the columns change, when there was one.
    const int current = currentRow();
    m_model->setColumns(columns);
    if (current >= 0)
        setCurrentRow(current);
}

void DataGrid::setColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= columnCount())
        return;
    // A setting for another field changes what the column shows, so the whole list goes through
    // setColumns. The same field (in any case) is changed in place, and only that column is
    // measured and applied again.
    if (settings.field.compare(columns().at(column).field, Qt::CaseInsensitive) != 0) {
        QList<GridColumn> all = columns();
        all[column] = settings;
        setColumns(all);
        return;
    }
    m_model->setColumn(column, settings);
    measureRowsInView(column); // shown again, or a new format, may need more room
    applyColumnToView(column);
}

void DataGrid::updateColumn(int column, const std::function<void(GridColumn &)> &change)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = columns().at(column);
    change(c);
    setColumn(column, c);
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    updateColumn(column, [visible](GridColumn &c) { c.visible = visible; });
}

void DataGrid::hideColumns(const QStringList &fields)
{
    for (const QString &field : fields)
        setColumnVisible(columnOf(field), false);
}

void DataGrid::setColumnWidth(int column, int width)
{
    updateColumn(column, [width](GridColumn &c) {
        // Negative widths become 0. A width set by code is no longer the user's, so shownWidth may
        // widen it to fit cells, title and footer.
        c.width = qMax(0, width);
        c.widthByUser = false;
    });
}

int DataGrid::shownWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    const GridColumn &c = columns().at(column);
    // A width of 0 (a layout's way to tuck a column away) stands too.
    if (c.widthByUser || c.width == 0)
        return c.width;
    // A long memo does not take the whole screen; its tooltip shows the rest.
    constexpr int kMaxCellFit = 600;
    // Example: width 80, widest measured cell 650, title and footer 90 gives min(600, 650) = 600,
    // and a shown width of max(80, max(600, 90)) = 600.
    const int rows = qMin(kMaxCellFit, m_rowWidths.value(column));
    return qMax(c.width, qMax(rows, m_model->titleAndFooterWidth(column)));
}

bool DataGrid::measureRowsInView(int only)
{
    // The cache is reset to zeros whenever its size differs from the column count, for instance
    // after new columns.
    if (m_rowWidths.size() != columnCount())
        m_rowWidths = QList<int>(columnCount(), 0);
    const int rows = rowCount();
    if (rows == 0)
        return false;
    // Before the grid is laid out its viewport is a sliver: the first rows
    // stand for what will be shown.
    constexpr int kLeastRows = 50;
    // rowAt gives -1 below the last row, so when the rows end above the viewport's bottom the last
    // row is used. Example: 200 rows with rows 10 to 30 in view gives last = min(199, max(30, 59))
    // = 59.
    const int first = qMax(0, m_view->rowAt(0));
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    last = qMin(rows - 1, qMax(last, first + kLeastRows - 1));
    bool grew = false;
    for (int c = 0; c < columnCount(); ++c) {
        // Hidden columns are measured when they are shown.
        if ((only >= 0 && c != only) || !columns().at(c).visible)
            continue;
        int widest = m_rowWidths.at(c);
        // Widths only grow. A column keeps the widest value measured until applyColumnsToView
        // clears the cache, so scrolling back to short cells never narrows it.
        for (int r = first; r <= last; ++r)
            widest = qMax(widest, m_model->cellWidth(r, c));
        if (widest > m_rowWidths.at(c)) {
            m_rowWidths[c] = widest;
            grew = true;
        }
    }
    // True tells the caller that at least one column needs to be applied to the view again.
    return grew;
}

void DataGrid::scheduleRowMeasure()
{
    if (m_measurePending)
        return;
    // Many scroll steps or resizes before the event loop runs cost one queued measure. The flag is
    // cleared before measuring, so a later change can queue another.
    m_measurePending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_measurePending = false;
        if (!measureRowsInView())
            return;
        for (int c = 0; c < columnCount(); ++c)
            applyColumnToView(c);
    }, Qt::QueuedConnection);
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->horizontalHeader()->viewport()) {
        // A press or a double click on the titles starts a user resize and the release ends it;
        // sectionResized in between marks widths as the user's.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_userResizing = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_userResizing = false;
    } else if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        scheduleRowMeasure();
    }
    // No event is eaten here: each one goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setColumnTitle(int column, const QString &title)
{
    updateColumn(column, [&title](GridColumn &c) { c.title = title; });
}

void DataGrid::setDisplayFormat(int column, const QString &format)
{
    updateColumn(column, [&format](GridColumn &c) { c.displayFormat = format; });
}

void DataGrid::setCheckBoxColumn(int column, bool checkBox)
{
    updateColumn(column, [checkBox](GridColumn &c) { c.checkBox = checkBox; });
}

void DataGrid::setAllChecked(int column, bool checked)
{
    m_model->setAllChecked(column, checked);
}

void DataGrid::setFooterText(int column, const QString &text, Qt::Alignment alignment)
{
    updateColumn(column, [&](GridColumn &c) {
        c.footerKind = GridFooterKind::Text;
        c.footerText = text;
        // AlignVCenter is added to whatever alignment is given.
        c.footerAlignment = alignment | Qt::AlignVCenter;
    });
}

void DataGrid::setFooterSum(int column, const QString &format, Qt::Alignment alignment)
{
    updateColumn(column, [&](GridColumn &c) {
        c.footerKind = GridFooterKind::Sum;
        c.footerFormat = format;
        c.footerAlignment = alignment | Qt::AlignVCenter;
    });
}

void DataGrid::clearFooter(int column)
{
    updateColumn(column, [](GridColumn &c) {
        c.footerKind = GridFooterKind::None;
        c.footerText.clear();
    });
}

QString DataGrid::footerText(int column) const
{
    return m_model->footerText(column);
}

QByteArray DataGrid::columnSetJson() const
{
    return GridColumns::toJson(columns());
}

bool DataGrid::restoreColumnSet(const QByteArray &json, QString *error)
{
    QList<GridColumn> stored;
    // A set that does not parse leaves the columns as they are and returns false, with error
    // filled by fromJson.
    if (!GridColumns::fromJson(json, &stored, error))
        return false;
    // The merged list goes through setColumns, so the current row survives the change.
    setColumns(GridColumns::merge(columns(), stored));
    return true;
}

void DataGrid::setSortMarker(int column, GridSortMarker marker)
{
    updateColumn(column, [marker](GridColumn &c) { c.sortMarker = marker; });
}

GridSortMarker DataGrid::sortMarker(int column) const
{
    return column >= 0 && column < columnCount() ? columns().at(column).sortMarker : GridSortMarker::None;
}

void DataGrid::titleClick(int column)
{
    if (column < 0 || column >= columnCount() || !source())
        return;
    // A column marked ascending sorts descending. One marked descending, or not marked, sorts
    // ascending, so repeated clicks alternate.
    const bool descending = sortMarker(column) == GridSortMarker::Ascending;
    const int current = currentRow();
    // The record is tracked by its id, not its row number, because sorting moves rows; -1 means no
    // row was current.
    const qint64 currentId = current >= 0 ? source()->rowId(current) : -1;
    m_model->sortBy(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Markers of other columns are not reset here.
    setSortMarker(column, descending ? GridSortMarker::Descending : GridSortMarker::Ascending);
    // The record under the cursor stays current, wherever the sort put it.
    if (currentId >= 0)
        setCurrentRow(source()->rowOfId(currentId));
}

void DataGrid::setMultiSelect(bool multi)
{
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    // Selection ranges may overlap and come in any order, so the rows are sorted and duplicates
    // dropped, giving ascending row numbers.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QVariantList DataGrid::selectedValues(const QString &field) const
{
    QVariantList values;
    for (int row : selectedRows())
        values.append(value(row, field));
    return values;
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // Any row out of range, -1 included, clears the current index.
    if (row < 0 || row >= rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        return;
    }
    int column = 0;
    // The current index goes to the first column that is not hidden, or to the last column when
    // all are hidden; NoUpdate leaves the selection unchanged.
    while (column < columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
}

void DataGrid::setRowNumbersVisible(bool visible)
{
    m_view->verticalHeader()->setVisible(visible);
}

void DataGrid::setCellStyle(GridModel::StyleFunction style)
{
    m_model->setStyleFunction(std::move(style));
}

void DataGrid::setFilter(const QString &field, const QVariant &value)
{
    m_model->filter(field, value);
}

void DataGrid::clearFilter()
{
    m_model->clearFilter();
}

void DataGrid::applyColumnsToView()
{
    // Clearing the cache makes measureRowsInView start again from zeros, so widths measured on the
    // old data do not carry over.
    m_rowWidths.clear();
    measureRowsInView();
    for (int c = 0; c < columnCount(); ++c)
        applyColumnToView(c);
    m_view->updateFooter();
}

void DataGrid::applyColumnToView(int column)
{
    const GridColumn &c = columns().at(column);
    // The flag is set around the header changes, so the sectionResized handler does not write
    // these widths back as settings.
    m_applying = true;
    m_view->setColumnHidden(column, !c.visible);
    const int width = shownWidth(column);
    // Hidden columns keep their section size. A visible column is resized only when its size
    // differs, which avoids needless resize signals.
    if (c.visible && m_view->horizontalHeader()->sectionSize(column) != width)
        m_view->horizontalHeader()->resizeSection(column, width);
    m_applying = false;
}

QTableView *DataGrid::view() const
{
    return m_view;
}

bool DataGrid::print(QPrinter *printer, const GridPrintOptions &options) const
{
    return GridPrinter(*m_model, options).print(printer);
}

void DataGrid::printPreview(const GridPrintOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // A wide list starts on a turned page; the preview can still turn it.
    printer.setPageOrientation(GridPrinter(*m_model, options).orientationFor(printer));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("打印预览") : options.title);
    // The dialog asks for painting to draw its preview and again to print. options is captured by
    // reference, and exec() blocks until the dialog closes, so every paint happens while options
    // is still in scope.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &options](QPrinter *p) { print(p, options); });
    dialog.exec();
}
