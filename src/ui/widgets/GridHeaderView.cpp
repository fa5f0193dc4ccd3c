/*
 * Draws a grid's horizontal header section by section from the style's header pieces. When any
 * visible title holds a '|', each section splits into a band row and a caption row. A hand-drawn
 * triangle sort marker goes at the right end of each section whose model reports one through
 * GridModel::SortMarkerRole. Titles come from the model's display role. sizeHint doubles the
 * height when bands exist, and viewportEvent shows a cut-off caption as a tooltip.
 */
#include "GridHeaderView.h"
#include "GridColumn.h"
#include "GridModel.h"
#include "GridTitles.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A section may be dragged down to zero width.
    setMinimumSectionSize(0);
    setTextElideMode(Qt::ElideRight);
    // When sections come or go, the layout asks for sizeHint again, whose height depends on
    // whether any bands exist.
    connect(this, &QHeaderView::sectionCountChanged, this, &QWidget::updateGeometry);
}

QString GridHeaderView::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

bool GridHeaderView::hasBands() const
{
    // Walks logical indexes, since order does not matter for a yes-or-no answer.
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
    // Positions are counted in shown order, the order GridTitles::bands works in; a hidden section
    // is not in the list.
    const int at = int(shown.indexOf(section));
    for (const GridTitles::Band &b : GridTitles::bands(titles)) {
        if (at < b.first || at > b.last)
            continue;
        const int left = sectionViewportPosition(shown.at(b.first));
        const int right = sectionViewportPosition(shown.at(b.last)) + sectionSize(shown.at(b.last));
        return QRect(left, 0, right - left, height);
    }
    // An empty rect when the section lies in no band.
    return {};
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // An empty or inverted rect, as a zero-width section gives, has nothing to draw.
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
    // A title without '|' fills the whole height even when other sections have bands.
    const bool banded = hasBands() && text.contains(QLatin1Char('|'));
    if (banded) {
        const int half = rect.height() / 2;
        QStyleOptionHeader bandOpt = opt;
        // The band cell spans all its neighbouring sections, but the clip below lets each section
        // paint only its own top half; together they show one band caption across them.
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
    // The style would draw the marker over the middle of the title; it goes
    // to the right end instead, in room the grid keeps free for it.
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeader label = opt;
    if (marker != GridSortMarker::None)
        label.rect = lower.adjusted(0, 0, -kMarkerRoom, 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (marker != GridSortMarker::None)
        drawMarker(painter, QRect(lower.right() - kMarkerRoom + 1, lower.top(), kMarkerRoom - 4, lower.height()),
                   marker == GridSortMarker::Ascending);
    painter->restore();
}

// A small filled triangle; the ascending marker points up, as users of the
// old lists know it (the opposite of QHeaderView's own choice).
void GridHeaderView::drawMarker(QPainter *painter, const QRect &room, bool up) const
{
    // At most 9 pixels wide and half as tall, rounded up: a width of 9 gives a height of 5,
    // centred in the room.
    const int w = qMin(9, room.width());
    const int h = (w + 1) / 2;
    const int left = room.left() + (room.width() - w) / 2;
    const int top = room.top() + (room.height() - h) / 2;
    QPolygon triangle;
    if (up)
        triangle << QPoint(left, top + h) << QPoint(left + w, top + h) << QPoint(left + w / 2, top);
    else
        triangle << QPoint(left, top) << QPoint(left + w, top) << QPoint(left + w / 2, top + h);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(triangle);
}

bool GridHeaderView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int section = logicalIndexAt(help->pos());
    const QString caption = section >= 0 ? GridTitles::caption(title(section)) : QString();
    // The 12 pixels are header margin. logicalIndexAt gives -1 outside every section, and -1
    // leaves the caption empty.
    if (!caption.isEmpty() && fontMetrics().horizontalAdvance(caption) + 12 > sectionSize(section))
        QToolTip::showText(help->globalPos(), caption, viewport());
    else
        QToolTip::hideText();
    // Tooltip events are consumed here whether a tip is shown or hidden.
    return true;
}
