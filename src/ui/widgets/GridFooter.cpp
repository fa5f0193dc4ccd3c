/*
 * Paints a footer strip under a table view, with cells that line up with the view's horizontal
 * header and texts that come from the grid model. cells() works out the rectangles from the
 * header's visual order and section positions; a text footer merges with the footerless columns
 * that follow it. Painting and tooltips both use cells(). A header resize, a change in section
 * count, and a model reset, header change or data change each schedule a repaint.
 */
#include "GridFooter.h"
#include "GridModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>

GridFooter::GridFooter(QTableView *view, GridModel *model)
    : QWidget(view)
    , m_view(view)
    , m_model(model)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(model, &QAbstractItemModel::headerDataChanged, this, repaint);
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
}

int GridFooter::rowHeight() const
{
    // One line of the footer's font plus 8 pixels of room.
    return fontMetrics().height() + 8;
}

QList<GridFooter::Cell> GridFooter::cells() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    QList<int> shown;
    // Follows visual order and skips hidden sections, so moved columns get their footers where
    // they show.
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            shown.append(header->logicalIndex(v));
    QList<Cell> out;
    for (int i = 0; i < shown.size();) {
        const int l = shown.at(i);
        // A span of at least 1 keeps the loop moving even when the model answers 0, and the last
        // covered column is clamped to the last shown one. Example: a span of 3 at the second of
        // four shown columns covers the second to the fourth.
        const int span = qMax(1, m_model->footerSpan(l, shown));
        const int last = shown.at(qMin(i + span, int(shown.size())) - 1);
        const int left = header->sectionViewportPosition(l);
        // The cell runs from its first section's left edge to its last section's right edge.
        out.append({l, QRect(left, 0, header->sectionViewportPosition(last) + header->sectionSize(last) - left, height())});
        i += span;
    }
    return out;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Cell &cell : cells()) {
        // Cells scrolled wholly out of sight are not drawn.
        if (cell.rect.right() < 0 || cell.rect.left() > width())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment align = m_model->columns().at(cell.column).footerAlignment;
        // The 6 pixels match the 3-pixel inset on each side used when drawing the text.
        const QString text = fontMetrics().elidedText(m_model->footerText(cell.column), Qt::ElideRight, cell.rect.width() - 6);
        painter.drawText(cell.rect.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter), text);
    }
}

bool GridFooter::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    for (const Cell &cell : cells()) {
        if (!cell.rect.contains(help->pos()))
            continue;
        const QString text = m_model->footerText(cell.column);
        // A tooltip appears only when the text is wider than the same room used for painting.
        if (fontMetrics().horizontalAdvance(text) > cell.rect.width() - 6) {
            QToolTip::showText(help->globalPos(), text, this, cell.rect);
            return true;
        }
    }
    // Anywhere else the tooltip is hidden, and the event still counts as handled.
    QToolTip::hideText();
    return true;
}
