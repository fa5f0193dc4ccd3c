/*
 * Shows a prepared report's pages stacked top to bottom and centred across, inside a scroll area.
 * relayout turns each page's size in millimetres and the zoom into a top position and the content
 * size, which set the scroll ranges; pageRect and paintEvent read those tops, so relayout must
 * follow any change of report, zoom or viewport size. Pages in view are rendered by pageImage into
 * a cache bounded by kilobytes, cleared whenever the zoom can change. The current page is held
 * apart from the scroll position: goToPage sets it directly, user scrolling derives it through
 * pageAtView, and both emit currentPageChanged only when it changes.
 */
#include "ReportPageView.h"

#include "ReportPainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int kGap = 16;               // pixels between and around pages
// Stops for zoomIn and zoomOut; a typed percent between two stops is kept, and the next step goes
// to the neighbouring stop.
const QList<double> kSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

// pageImage charges each image its size in kilobytes, so the cache holds about 48 MB of pages.
ReportPageView::ReportPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_images(48 * 1024) // kilobytes of page images kept
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(p);
}

void ReportPageView::setReport(std::shared_ptr<const PreparedReport> report)
{
    m_report = std::move(report);
    m_images.clear();
    relayout();
    viewport()->update();
    // Forces the goToPage below to emit currentPageChanged even when the new report lands on the
    // same page number.
    m_current = -1;
    goToPage(qMin(m_keepPage, pageCount() - 1));
    // With no pages goToPage returns at once (no tops), so the current page is set to 0 here; it
    // was -1, so the signal still fires.
    if (pageCount() == 0)
        setCurrent(0);
}

double ReportPageView::pixelsPerMm() const
{
    // 25.4 mm per inch; at 100% and 96 dpi this is about 3.78 pixels per millimetre.
    return zoomPercent() / 100.0 * logicalDpiX() / 25.4;
}

double ReportPageView::zoomPercent() const
{
    if (m_mode == ZoomMode::Percent || !m_report || m_report->pages.isEmpty())
        return m_percent;
    // Fit modes use the widest and tallest page so every page fits; starting at 1 keeps zero-sized
    // pages from dividing by zero. Example: viewport 826 px wide, widest page 210 mm at 96 dpi
    // gives (826 - 32) / (210 × 3.7795) × 100 ≈ 100%. Results never go below 5%.
    double widest = 1, tallest = 1;
    for (const PreparedPage &p : m_report->pages) {
        widest = qMax(widest, p.size.width());
        tallest = qMax(tallest, p.size.height());
    }
    const double mmToPx = logicalDpiX() / 25.4;
    const double byWidth = (viewport()->width() - 2 * kGap) / (widest * mmToPx) * 100;
    if (m_mode == ZoomMode::FitWidth)
        return qMax(5.0, byWidth);
    const double byHeight = (viewport()->height() - 2 * kGap) / (tallest * mmToPx) * 100;
    return qMax(5.0, qMin(byWidth, byHeight));
}

void ReportPageView::setZoom(ZoomMode mode, double percent)
{
    // Read before relayout so the same page is brought back into view at the new zoom.
    const int page = currentPage();
    m_mode = mode;
    if (mode == ZoomMode::Percent)
        m_percent = qBound(10.0, percent, 800.0);
    m_images.clear();
    relayout();
    goToPage(page);
    viewport()->update();
    emit zoomChanged();
}

void ReportPageView::zoomIn()
{
    const double now = zoomPercent();
    // The 0.5 margin moves past a stop the zoom already sits on; from 100.04% (fit width) zoomIn
    // goes to 125 and zoomOut to 75. At 400% or more nothing happens.
    for (double step : kSteps)
        if (step > now + 0.5) {
            setZoom(ZoomMode::Percent, step);
            return;
        }
}

void ReportPageView::zoomOut()
{
    const double now = zoomPercent();
    for (auto it = kSteps.crbegin(); it != kSteps.crend(); ++it)
        if (*it < now - 0.5) {
            setZoom(ZoomMode::Percent, *it);
            return;
        }
}

QRect ReportPageView::pageRect(int page) const
{
    if (!m_report || page < 0 || page >= m_tops.size())
        return {};
    const QSizeF mm = m_report->pages.at(page).size;
    const int w = qRound(mm.width() * pixelsPerMm()), h = qRound(mm.height() * pixelsPerMm());
    // Centred in the content width, which relayout keeps at least as wide as the viewport.
    return QRect((m_contentWidth - w) / 2, m_tops.at(page), w, h);
}

void ReportPageView::relayout()
{
    m_tops.clear();
    // Each page adds its height and one gap, so the content ends with a gap below the last page.
    int y = kGap, widest = 0;
    if (m_report)
        for (const PreparedPage &p : m_report->pages) {
            m_tops << y;
            y += qRound(p.size.height() * pixelsPerMm()) + kGap;
            widest = qMax(widest, qRound(p.size.width() * pixelsPerMm()));
        }
    m_contentWidth = qMax(widest + 2 * kGap, viewport()->width());
    m_contentHeight = y;
    verticalScrollBar()->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, qMax(0, m_contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int ReportPageView::pageAtView() const
{
    if (m_tops.isEmpty())
        return 0;
    // The last page whose top is above a point a third down the view; at the
    // very end of the scroll range the last page, which may never reach the top.
    const int probe = verticalScrollBar()->value() + viewport()->height() / 3;
    // Example: view height 900 scrolled to 1000 gives a probe at 1300; with A4 tops 16, 1155 and
    // 2294 at 100% and 96 dpi the page found is the second (index 1).
    int page = 0;
    for (int i = 0; i < m_tops.size() && m_tops.at(i) <= probe; ++i)
        page = i;
    if (verticalScrollBar()->maximum() > 0 && verticalScrollBar()->value() >= verticalScrollBar()->maximum())
        page = int(m_tops.size()) - 1;
    return page;
}

int ReportPageView::currentPage() const
{
    return m_current;
}

void ReportPageView::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    emit currentPageChanged(page);
}

void ReportPageView::goToPage(int page)
{
    if (m_tops.isEmpty())
        return;
    page = qBound(0, page, int(m_tops.size()) - 1);
    // Stops scrollContentsBy from replacing the requested page with pageAtView's guess, which can
    // differ when the scroll bar is clamped at its maximum and a last page cannot reach the top.
    m_goingToPage = true;
    verticalScrollBar()->setValue(m_tops.at(page) - kGap / 2);
    m_goingToPage = false;
    setCurrent(page);
}

const QImage &ReportPageView::pageImage(int page)
{
    if (QImage *cached = m_images.object(page))
        return *cached;
    const QRect r = pageRect(page);
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio, so it is drawn at the page's logical size
    // and stays sharp on high-density screens.
    auto *image = new QImage(QSize(qCeil(r.width() * ratio), qCeil(r.height() * ratio)), QImage::Format_RGB32);
    image->setDevicePixelRatio(ratio);
    image->fill(Qt::white);
    {
        QPainter painter(image);
        ReportPainter::paintPage(painter, m_report->pages.at(page), pixelsPerMm());
    }
    // At least 1 so even a tiny image counts against the cache.
    const int cost = int(qMax<qsizetype>(1, image->sizeInBytes() / 1024));
    // QCache::insert rejects and deletes an object costlier than the whole cache, so such a page
    // is held in m_large instead; the returned reference stays valid until the next oversize page
    // replaces it.
    if (cost > m_images.maxCost()) {
        // Too large to keep among the others (a high zoom): kept alone until the next one.
        m_large.reset(image);
        return *m_large;
    }
    m_images.insert(page, image, cost);
    return *m_images.object(page);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (!m_report)
        return;
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const QRect visible(dx, dy, viewport()->width(), viewport()->height());
    for (int i = 0; i < m_tops.size(); ++i) {
        const QRect r = pageRect(i);
        // Pages lie in order from top to bottom, so the loop skips those above the view and stops
        // at the first one below it.
        if (r.bottom() < visible.top())
            continue;
        if (r.top() > visible.bottom())
            break;
        const QRect onScreen = r.translated(-dx, -dy);
        // A shadow offset by 3 pixels, drawn first so the page image covers all but its right and
        // lower edges.
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 90));
        const QImage &image = pageImage(i);
        if (!image.isNull())
            painter.drawImage(onScreen.topLeft(), image);
        else
            painter.fillRect(onScreen, Qt::white);
    }
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = currentPage();
    // A fixed percent does not depend on the viewport, so its images stay valid; fit modes
    // recompute the zoom from the new size, so they drop images, return to the page and report the
    // zoom.
    if (m_mode != ZoomMode::Percent)
        m_images.clear();
    relayout();
    if (m_mode != ZoomMode::Percent) {
        goToPage(page);
        emit zoomChanged();
    }
}

void ReportPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    // Only user scrolling updates the current page from the scroll position.
    if (!m_goingToPage)
        setCurrent(pageAtView());
}

void ReportPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(currentPage() + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(currentPage() - 1);
        return;
    case Qt::Key_Home:
        goToPage(0);
        return;
    case Qt::Key_End:
        goToPage(pageCount() - 1);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReportPageView::wheelEvent(QWheelEvent *event)
{
    // Ctrl with the wheel changes one zoom stop per event, whatever the size of the delta, and is
    // accepted so the view does not also scroll.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
