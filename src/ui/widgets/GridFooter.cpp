#include "GridFooter.h"
#include "GridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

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
    return fontMetrics().height() + 8;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_view->horizontalHeader();
    QList<int> shown;
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            shown.append(header->logicalIndex(v));
    for (int i = 0; i < shown.size();) {
        const int l = shown.at(i);
        const int span = qMax(1, m_model->footerSpan(l, shown));
        const int last = shown.at(i + span - 1);
        const int left = header->sectionViewportPosition(l);
        const QRect cell(left, 0, header->sectionViewportPosition(last) + header->sectionSize(last) - left, height());
        i += span;
        if (cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment align = m_model->columns().at(l).footerAlignment;
        const QString text = fontMetrics().elidedText(m_model->footerText(l), Qt::ElideRight, cell.width() - 6);
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter), text);
    }
}
