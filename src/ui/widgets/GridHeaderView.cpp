#include "GridHeaderView.h"
#include "GridColumn.h"
#include "GridModel.h"
#include "GridTitles.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(0);
    setTextElideMode(Qt::ElideRight);
    connect(this, &QHeaderView::sectionCountChanged, this, &QWidget::updateGeometry);
}

QString GridHeaderView::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

bool GridHeaderView::hasBands() const
{
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i) && title(i).contains(QLatin1Char('|')))
            return true;
    return false;
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (hasBands())
        size.setHeight(size.height() * 2);
    return size;
}

// The band cell over a section: from the first to the last neighbouring
// visible section with the same band, in viewport coordinates.
QRect GridHeaderView::bandRect(int section, int height) const
{
    QList<int> shown;
    QStringList titles;
    for (int v = 0; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        shown.append(l);
        titles.append(title(l));
    }
    const int at = int(shown.indexOf(section));
    for (const GridTitles::Band &b : GridTitles::bands(titles)) {
        if (at < b.first || at > b.last)
            continue;
        const int left = sectionViewportPosition(shown.at(b.first));
        const int right = sectionViewportPosition(shown.at(b.last)) + sectionSize(shown.at(b.last));
        return QRect(left, 0, right - left, height);
    }
    return {};
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString text = title(logicalIndex);
    const auto marker = GridSortMarker(model()->headerData(logicalIndex, Qt::Horizontal, GridModel::SortMarkerRole).toInt());

    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    opt.position = QStyleOptionHeader::Middle;
    opt.textAlignment = Qt::AlignCenter;
    opt.state |= QStyle::State_Raised;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;

    QRect lower = rect;
    const bool banded = hasBands() && text.contains(QLatin1Char('|'));
    if (banded) {
        const int half = rect.height() / 2;
        QStyleOptionHeader bandOpt = opt;
        bandOpt.rect = bandRect(logicalIndex, half);
        bandOpt.text = GridTitles::band(text);
        painter->save();
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        style()->drawControl(QStyle::CE_Header, &bandOpt, painter, this);
        painter->restore();
        lower.setTop(rect.top() + half);
    }
    opt.rect = lower;
    opt.text = GridTitles::caption(text);
    // The ascending marker points up, as users of the old lists know it (the
    // opposite of QHeaderView's own choice).
    if (marker == GridSortMarker::Ascending)
        opt.sortIndicator = QStyleOptionHeader::SortUp;
    else if (marker == GridSortMarker::Descending)
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
