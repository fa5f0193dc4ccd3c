#include "PanelScrollArea.h"

#include "DataGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QTableView>

namespace {

// The least height of an area: a few lines of the panel stay in view.
constexpr int kLeastLines = 4;

// The height of list with room for rows rows: its header, rows, scroll bar
// and what the grid shows around its table (the footer).
int heightForRows(const DataGrid &list, int rows)
{
    const QTableView *view = list.view();
    const int table = view->horizontalHeader()->sizeHint().height()
        + rows * view->verticalHeader()->defaultSectionSize() + view->horizontalScrollBar()->sizeHint().height()
        + 2 * view->frameWidth();
    return table + qMax(0, list.height() - view->height());
}

}

PanelScrollArea::PanelScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The list below takes the height left; the panel never more than its own.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The focus goes through the panel's controls, never the area.
    setFocusPolicy(Qt::NoFocus);
}

PanelScrollArea *PanelScrollArea::wrap(QWidget *panel, DataGrid *list)
{
    QWidget *parent = panel->parentWidget();
    auto *area = new PanelScrollArea(parent);
    area->setObjectName(panel->objectName() + QStringLiteral("Area"));
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(panel, area);
    const bool hidden = panel->isHidden();
    area->setWidget(panel);
    area->m_panel = panel;
    area->m_list = list;
    area->m_listMinimum = list ? list->minimumHeight() : 0;
    panel->installEventFilter(area);
    panel->setHidden(hidden);
    area->setHidden(hidden);
    return area;
}

QSize PanelScrollArea::sizeHint() const
{
    if (!m_panel)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    if (m_panel->hasHeightForWidth())
        hint.setHeight(m_panel->heightForWidth(qMax(width() - frame, m_panel->minimumSizeHint().width())));
    return hint + QSize(frame, frame);
}

QSize PanelScrollArea::minimumSizeHint() const
{
    if (!m_panel)
        return QScrollArea::minimumSizeHint();
    // As wide as the panel: the area takes no width from the page. (Where it
    // scrolls, its scroll bar takes some; the panel then scrolls sideways too.)
    const int frame = 2 * frameWidth();
    const int width = m_panel->minimumSizeHint().width() + frame;
    const int height = qMin(sizeHint().height(), kLeastLines * fontMetrics().lineSpacing() + frame);
    return {width, height};
}

bool PanelScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            panelShown(true);
            break;
        case QEvent::HideToParent:
            panelShown(false);
            break;
        case QEvent::LayoutRequest:
            // Another period kind shows other boxes: the panel's height changes.
            updateGeometry();
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void PanelScrollArea::panelShown(bool shown)
{
    // The list keeps its rows and the panel scrolls where the page is short.
    if (m_list)
        m_list->setMinimumHeight(shown ? qMax(m_listMinimum, heightForRows(*m_list, kListRows)) : m_listMinimum);
    setVisible(shown);
    emit shownChanged(shown);
}

void PanelScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A panel with wrapping rows needs another height at another width.
    if (m_panel && m_panel->hasHeightForWidth())
        updateGeometry();
}
