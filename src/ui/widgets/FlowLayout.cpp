/*
 * Lays out items left to right and starts a new line when the next item would pass the right edge,
 * and reports a height for any width so a parent can grow taller as it narrows. One routine,
 * arrange, serves both setGeometry, which places items, and heightForWidth, which only measures.
 * sizeHint assumes a single line, and minimumSize assumes each item on a line of its own. wrap
 * moves an existing box layout's items into a new flow and puts the flow in the box's place.
 * Spacers take no width but lift their line's height, and empty items (hidden widgets) are skipped
 * in every measure.
 */
#include "FlowLayout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, so each one is deleted here; takeAt(0) returns nullptr once the
    // list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

FlowLayout *FlowLayout::wrap(QBoxLayout *row)
{
    auto *flow = new FlowLayout;
    flow->setSpacing(row->spacing());
    flow->setContentsMargins(row->contentsMargins());
    // Items leave row from the front, so the flow keeps row's order; a widget gets a fresh item
    // from addWidget, and its old wrapper is deleted.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            flow->addWidget(w);
            delete item;
        } else if (QLayout *inner = item->layout()) {
            // A nested layout is made a child of the flow before the flow holds it as an item.
            flow->addChildLayout(inner);
            flow->addItem(inner);
        } else {
            // A spacer: no width in a left-aligned flow, but its height still
            // holds a line open (a row kept as tall whichever controls show).
            flow->addItem(item);
        }
    }
    // In a parent box, the flow takes row's index and stretch; in a grid, it takes row's cell and
    // span. row is taken out of its parent before it is deleted, so the parent never holds a
    // deleted item.
    if (auto *box = qobject_cast<QBoxLayout *>(row->parent())) {
        const int index = box->indexOf(row);
        const int stretch = box->stretch(index);
        box->takeAt(index); // row itself, deleted below
        box->insertLayout(index, flow, stretch);
        delete row;
    } else if (auto *grid = qobject_cast<QGridLayout *>(row->parent())) {
        int r = 0, c = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(row), &r, &c, &rows, &columns);
        grid->takeAt(grid->indexOf(row)); // row itself, deleted below
        grid->addLayout(flow, r, c, rows, columns);
        delete row;
    } else if (auto *owner = qobject_cast<QWidget *>(row->parent())) {
        // A widget holds only one layout, so the old one is deleted first; setLayout can then
        // install the flow.
        delete row; // the widget's own layout gives way to the flow
        owner->setLayout(flow);
    }
    return flow;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives nullptr for an index out of range, which is how QLayout finds the end of the
    // items.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Asks for no extra room in either direction, so the parent's spare space is not handed to the
    // flow.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // Measures only: a zero-height rect of the given width with place false yields the total
    // height of the wrapped lines.
    return arrange(QRect(0, 0, width, 0), false);
}

// As narrow as the widest item: every item on a line of its own.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (item->spacerItem())
            size.setHeight(qMax(size.height(), item->sizeHint().height()));
        else if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// One line, as a wide window shows it.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    bool first = true;
    for (QLayoutItem *item : m_items) {
        if (item->spacerItem()) {
            height = qMax(height, item->sizeHint().height());
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // No gap before the first shown item. Example: hints 50 and 70 with a gap of 6 give a
        // one-line width of 126.
        width += hint.width() + (first ? 0 : horizontalGap());
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Lays the items out in lines within rect, each centred in its line's height
// as a box layout's row does (placing them when place is set); returns the
// height taken.
int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    QList<std::pair<QLayoutItem *, QPoint>> line;
    auto endLine = [&] {
        if (place)
            for (const auto &[item, at] : line) {
                const QSize hint = item->sizeHint();
                // Each item is centred in its line's height. Example: an item 20 high in a 30-high
                // line moves 5 pixels down.
                item->setGeometry(QRect(at + QPoint(0, (lineHeight - hint.height()) / 2), hint));
            }
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->spacerItem()) {
            lineHeight = qMax(lineHeight, item->sizeHint().height());
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The first item of a line never breaks, so an item wider than the area sits alone on its
        // line instead of leaving an empty line. Example: area 0..199, x at 150, hint 60: 210 >
        // 200, so the item starts a new line.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            endLine();
            x = area.x();
            y += lineHeight + verticalGap();
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y)});
        x += hint.width() + horizontalGap();
        lineHeight = qMax(lineHeight, hint.height());
    }
    endLine();
    // The height is counted from rect's top: the last line's bottom (y already includes the top
    // margin through area) plus the bottom margin.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

int FlowLayout::horizontalGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *w = parentWidget();
    // A negative spacing leaves the gap to the parent widget's style; with no parent widget, the
    // gap is 6 pixels.
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

int FlowLayout::verticalGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, w) : 6;
}
