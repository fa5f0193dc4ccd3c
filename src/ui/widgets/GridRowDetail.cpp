/*
 * Turns a master DataGrid's row header into +/− markers and hosts the detail grid as a child of
 * the master's viewport, laid over the lower part of the expanded row. The constructor swaps in
 * ExpandHeader and TopOfRowDelegate, which both read back the open row through isExpanded and
 * baseRowHeight. expand grows the row and runs the loader, place positions and shows the panel,
 * and collapse hides it and restores the row height. Scroll bar moves and viewport resizes route
 * to place, and current-row changes route to expand or collapse, while m_moving keeps expand's own
 * setCurrentRow from re-entering it.
 */
#include "GridRowDetail.h"

#include "DataGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// The row markers: a small box with "+" or "−" at the top of each section.
class ExpandHeader : public QHeaderView
{
public:
    ExpandHeader(const GridRowDetail &rows, QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
        , m_rows(rows)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Wide enough for the marker box: one font height plus 8, matching the 8 that paintSection
        // takes off the box side.
        size.setWidth(fontMetrics().height() + 8);
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        // The box sits in the top part only, up to the base row height, so an expanded row's
        // marker stays beside its cells instead of being centred over the panel; for example, a 24
        // by 24 section gives side 16 and arm 6.
        const int top = qMin(rect.height(), m_rows.baseRowHeight());
        const int side = qMin(rect.width(), top) - 8;
        // Sections too small for a readable box get none.
        if (side > 4) {
            const QRect box(rect.left() + (rect.width() - side) / 2, rect.top() + (top - side) / 2, side, side);
            painter->setPen(palette().color(QPalette::WindowText));
            painter->setBrush(palette().color(QPalette::Base));
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            const QPoint c = box.center();
            const int arm = side / 2 - 2;
            painter->drawLine(c.x() - arm, c.y(), c.x() + arm, c.y());
            // The vertical arm turns − into +, so only the expanded row shows −.
            if (!m_rows.isExpanded(logicalIndex))
                painter->drawLine(c.x(), c.y() - arm, c.x(), c.y() + arm);
        }
        painter->restore();
    }

private:
    const GridRowDetail &m_rows;
};

// Cells drawn in the top part of a row that holds the panel.
class TopOfRowDelegate : public QStyledItemDelegate
{
public:
    TopOfRowDelegate(const GridRowDetail &rows, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_rows(rows)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        // In an expanded row the cell rect spans the panel too; clipping it to the base height
        // keeps text and focus at the top instead of centred behind the panel.
        if (m_rows.isExpanded(index.row()))
            o.rect.setHeight(qMin(o.rect.height(), m_rows.baseRowHeight()));
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    const GridRowDetail &m_rows;
};

}

GridRowDetail::GridRowDetail(DataGrid &master, DataGrid &detail, Loader load)
    : QObject(&master)
    , m_master(master)
    , m_detail(&detail)
    , m_load(std::move(load))
    , m_view(master.view())
    , m_viewport(m_view->viewport())
{
    auto *header = new ExpandHeader(*this, m_view);
    // Fixed sections at the old default size keep every collapsed row at baseRowHeight, which the
    // panel geometry relies on.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    m_view->setVerticalHeader(header);
    header->show();
    m_view->setItemDelegate(new TopOfRowDelegate(*this, m_view));
    // As a child of the viewport the detail grid is clipped with the rows; it stays hidden until
    // place shows it.
    detail.setParent(m_view->viewport());
    detail.hide();

    connect(header, &QHeaderView::sectionClicked, this, &GridRowDetail::toggle);
    QAbstractItemModel *model = m_view->model();
    // A reset or layout change (sort, filter) can move or remove the open row, so the panel
    // closes.
    connect(model, &QAbstractItemModel::modelReset, this, &GridRowDetail::collapse);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridRowDetail::collapse);
    connect(&master, &DataGrid::currentRowChanged, this, [this](int row) {
        // Acts only while a panel is open, following the new current row; m_moving ignores the
        // change that expand itself makes.
        if (m_row >= 0 && !m_moving && row != m_row) {
            if (row < 0)
                collapse();
            else
                expand(row);
        }
    });
    // Scrolling moves the expanded row, so the panel is placed again.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridRowDetail::place);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridRowDetail::place);
    m_viewport->installEventFilter(this);
    m_view->installEventFilter(this);
}

int GridRowDetail::baseRowHeight() const
{
    return m_view->verticalHeader()->defaultSectionSize();
}

int GridRowDetail::panelHeight() const
{
    // As tall as the detail's rows need, up to three fifths of the view.
    const int room = m_view->viewport()->height() - baseRowHeight();
    // Example: viewport 600 high, base 24: room 576, three fifths 345, at least 200 and at most
    // room gives 345, then at least 120 gives 345.
    const int most = qMax(120, qMin(room, qMax(room * 3 / 5, 200)));
    if (!m_detail)
        return most;
    const QTableView *view = m_detail->view();
    const int chrome = view->horizontalHeader()->sizeHint().height() + view->horizontalScrollBar()->sizeHint().height()
        + 2 * view->frameWidth() + 2 * baseRowHeight(); // and the footer row
    // At most 1000 rows are counted; the result lies between 120 (or most, when that is smaller)
    // and most.
    const int rows = qMin(m_detail->rowCount(), 1000);
    return qBound(qMin(120, most), chrome + rows * view->verticalHeader()->defaultSectionSize(), most);
}

void GridRowDetail::expand(int row)
{
    if (row < 0 || row >= m_master.rowCount() || !m_detail)
        return;
    // Set before setCurrentRow so the currentRowChanged handler does not call expand again.
    m_moving = true;
    // The previously open row shrinks back first; its index is checked because the model may now
    // have fewer rows.
    if (m_row >= 0 && m_row != row && m_row < m_master.rowCount())
        m_view->setRowHeight(m_row, baseRowHeight());
    m_row = row;
    if (m_master.currentRow() != row)
        m_master.setCurrentRow(row);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loader runs synchronously under a wait cursor.
    m_load(row);
    QApplication::restoreOverrideCursor();
    // Set after loading because panelHeight depends on the detail's new row count.
    m_view->setRowHeight(row, baseRowHeight() + panelHeight());
    m_moving = false;
    m_view->scrollTo(m_view->model()->index(row, 0));
    // After scrollTo the row may sit elsewhere in the viewport, so place runs afterwards.
    place();
    // Repaints the markers so the old row shows + and this one −.
    m_view->verticalHeader()->viewport()->update();
    emit expandedChanged(row);
}

void GridRowDetail::collapse()
{
    if (m_row < 0)
        return;
    const int row = m_row;
    // Cleared first so isExpanded is false for every row when the header repaints.
    m_row = -1;
    if (m_detail)
        m_detail->hide();
    // The row may no longer exist after a reset.
    if (row < m_master.rowCount())
        m_view->setRowHeight(row, baseRowHeight());
    m_view->verticalHeader()->viewport()->update();
    emit expandedChanged(-1);
}

void GridRowDetail::toggle(int row)
{
    if (isExpanded(row))
        collapse();
    else
        expand(row);
}

void GridRowDetail::place()
{
    if (m_row < 0 || !m_detail)
        return;
    const int height = panelHeight();
    // The row height is set again only when panelHeight has changed, such as after a viewport
    // resize.
    if (m_view->rowHeight(m_row) != baseRowHeight() + height)
        m_view->setRowHeight(m_row, baseRowHeight() + height);
    // The panel starts below the row's own cells and spans the whole viewport width.
    const int top = m_view->rowViewportPosition(m_row) + baseRowHeight();
    m_detail->setGeometry(0, top, m_view->viewport()->width(), height);
    m_detail->show();
    m_detail->raise();
}

bool GridRowDetail::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by the pointers kept: the view sends its last events while it is being
    // destroyed, when it may no longer be called.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        place();
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_master.currentRow();
        // + and - on the view open the current row or close the open one and are consumed; every
        // other key goes through.
        if (key->key() == Qt::Key_Plus && row >= 0) {
            expand(row);
            return true;
        }
        if (key->key() == Qt::Key_Minus && m_row >= 0) {
            collapse();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
