/*
 * A QTableView that owns a GridFooter and lays it out under the viewport by reserving a bottom
 * viewport margin for it. The footer is shown only when the model reports one, which updateFooter
 * rechecks on model reset and header data changes before relaying out through updateGeometries.
 * Horizontal scrolling repaints the footer so its cells follow the columns, and tooltips show a
 * cell's full text only when the column cuts it short.
 */
#include "GridTableView.h"
#include "GridFooter.h"
#include "GridHeaderView.h"
#include "GridModel.h"

#include <QHelpEvent>
#include <QToolTip>

GridTableView::GridTableView(GridModel *model, QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new GridHeaderView(this));
    setModel(model);
    m_footer = new GridFooter(this, model);
    // Hidden until updateFooter finds a footer in the model.
    m_footer->hide();
    connect(model, &QAbstractItemModel::modelReset, this, &GridTableView::updateFooter);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &GridTableView::updateFooter);
}

void GridTableView::updateFooter()
{
    const auto *model = static_cast<const GridModel *>(this->model());
    m_footer->setVisible(model->hasFooter());
    updateGeometries();
    m_footer->update();
}

// QTableView sets the viewport margins for its headers only; the footer takes
// a strip of the bottom margin, as the header does at the top.
void GridTableView::updateGeometries()
{
    // setViewportMargins below can lead back into updateGeometries; m_placing stops that
    // recursion.
    if (m_placing)
        return;
    m_placing = true;
    QTableView::updateGeometries();
    if (m_footer && !m_footer->isHidden()) {
        QMargins margins = viewportMargins();
        margins.setBottom(m_footer->rowHeight());
        setViewportMargins(margins);
        const QRect vg = viewport()->geometry();
        // Placed just below the viewport's bottom edge, inside the reserved margin, so it sits
        // between the rows and the horizontal scroll bar.
        m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), m_footer->rowHeight());
        // The row header (the "+" of master rows) ends where the rows end.
        if (!verticalHeader()->isHidden()) {
            const QRect vh = verticalHeader()->geometry();
            verticalHeader()->setGeometry(vh.left(), vg.top(), vh.width(), vg.height());
        }
    }
    m_placing = false;
}

void GridTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves columns under the footer.
    if (dx != 0 && m_footer)
        m_footer->update();
}

bool GridTableView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    // An invalid index needs 0 and so gets no tooltip; otherwise ContentWidthRole gives the text's
    // full width.
    const int needed = index.isValid() ? index.data(GridModel::ContentWidthRole).toInt() : 0;
    if (needed > columnWidth(index.column()))
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                           visualRect(index));
    else
        QToolTip::hideText();
    // Every tooltip event is consumed, so the default item tooltip never shows.
    return true;
}
