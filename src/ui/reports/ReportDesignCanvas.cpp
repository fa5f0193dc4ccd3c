/*
 * Draws one page of a ReportTemplate and edits it with mouse and keys. Sizes are in millimetres
 * turned into pixels by the zoom and the screen's DPI. Bands stack top to bottom, each under a
 * caption strip, and ReportPainter paints their objects. The selection is a band index and an
 * object index, where object -1 means the band itself. A mouse press picks a resize handle, a
 * band's bottom edge or an object and copies the whole template as the undo state; moves change
 * the live template, and release emits edited with that copy. Arrow keys nudge or resize the
 * selected object and emit edited at once.
 */
#include "ReportDesignCanvas.h"

#include "ReportPageBounds.h"
#include "ReportPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kPad = 20;         // pixels around the paper
constexpr double kHandle = 7;    // pixels
constexpr double kMinSize = 1.0; // mm

// A sample in place of an expression, so a barcode shows as bars while designed;
// the print's own texts (the company header) as the print shows them.
QString designText(const ReportObject &o)
{
    // A barcode whose text holds '[' or is empty gets a fixed sample; every other object shows
    // shownText().
    if (o.type == ReportObjectType::Barcode && (o.text.contains(QLatin1Char('[')) || o.text.isEmpty()))
        return QStringLiteral("1234567890");
    return o.shownText();
}
}

ReportDesignCanvas::ReportDesignCanvas(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets arrow keys reach keyPressEvent after a click or tab.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking makes mouseMoveEvent fire with no button held, which the hover cursors need.
    setMouseTracking(true);
    // The grey window colour marks the area around the white band rectangles.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x9a, 0x9a, 0x9a));
    setPalette(p);
}

void ReportDesignCanvas::setTemplate(ReportTemplate *report, int page)
{
    m_template = report;
    m_page = page;
    // The old selection is pruned against the new page: a band past the end clears it, e.g. {3,2}
    // on a page of 2 bands becomes empty. A surviving band whose object index is out of range
    // keeps the band with object -1. The band check runs first so that selectedBand below sees a
    // valid index.
    if (m_selection.band >= 0 && (!this->page() || m_selection.band >= this->page()->bands.size()))
        m_selection = {};
    if (ReportBand *band = selectedBand(); band && m_selection.object >= band->objects.size())
        m_selection.object = -1;
    updateSize();
    update();
}

void ReportDesignCanvas::setZoom(double percent)
{
    // The zoom is clamped, e.g. 500 becomes 400 and 10 becomes 25.
    m_zoom = qBound(25.0, percent, 400.0);
    updateSize();
    update();
}

ReportPage *ReportDesignCanvas::page() const
{
    if (!m_template || m_page < 0 || m_page >= m_template->pages.size())
        return nullptr;
    return &m_template->pages[m_page];
}

double ReportDesignCanvas::scale() const
{
    // Pixels per millimetre: at 100% and 96 DPI, 1 × 96 / 25.4 ≈ 3.78.
    return m_zoom / 100.0 * logicalDpiX() / 25.4;
}

double ReportDesignCanvas::bandTop(int band) const
{
    // Every band before this one takes a caption strip plus its height. The result is the top of
    // the band's white area, one caption below. For band 1 after a 20 mm band 0 at 3.78: 20 +
    // kCaptionHeight + 75.6 + kCaptionHeight.
    double y = kPad;
    const ReportPage *p = page();
    for (int i = 0; p && i < band; ++i)
        y += kCaptionHeight + p->bands.at(i).height * scale();
    return y + kCaptionHeight;
}

QRectF ReportDesignCanvas::bandRect(int band) const
{
    const ReportPage *p = page();
    if (!p || band < 0 || band >= p->bands.size())
        return {};
    // A band spans the whole paper width; only the object coordinates start at the margin
    // (contentOrigin).
    return QRectF(kPad, bandTop(band), p->size().width() * scale(), p->bands.at(band).height * scale());
}

QPointF ReportDesignCanvas::contentOrigin(int band) const
{
    // Its callers have checked that a page exists. A band's object offsets count from the paper's
    // left margin and from the band's top.
    return QPointF(kPad + page()->marginLeft * scale(), bandTop(band));
}

QRectF ReportDesignCanvas::objectRect(int band, int object) const
{
    const ReportPage *p = page();
    if (!p || band < 0 || band >= p->bands.size() || object < 0 || object >= p->bands.at(band).objects.size())
        return {};
    const ReportObject &o = p->bands.at(band).objects.at(object);
    const QPointF origin = contentOrigin(band);
    // The object's millimetres are relative to the content origin and are scaled to pixels.
    return QRectF(origin.x() + o.x * scale(), origin.y() + o.y * scale(), o.width * scale(), o.height * scale());
}

QSize ReportDesignCanvas::sizeHint() const
{
    const ReportPage *p = page();
    if (!p)
        return {400, 300};
    // The height ends at the bottom of the last band, or kPad + 40 with no bands; the width is the
    // paper plus kPad on both sides.
    const double bottom = p->bands.isEmpty() ? kPad + 40 : bandRect(int(p->bands.size()) - 1).bottom();
    return QSize(int(p->size().width() * scale()) + 2 * kPad, int(bottom) + kPad);
}

void ReportDesignCanvas::updateSize()
{
    // The minimum size is set as well as the size, so a layout can't shrink the canvas below the
    // paper.
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

void ReportDesignCanvas::select(Selection selection)
{
    // An equal selection repaints nothing and emits nothing, so selectionChanged fires only on a
    // real change.
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
    emit selectionChanged();
}

ReportBand *ReportDesignCanvas::selectedBand()
{
    ReportPage *p = page();
    if (!p || m_selection.band < 0 || m_selection.band >= p->bands.size())
        return nullptr;
    return &p->bands[m_selection.band];
}

ReportObject *ReportDesignCanvas::selectedObject()
{
    ReportBand *band = selectedBand();
    if (!band || m_selection.object < 0 || m_selection.object >= band->objects.size())
        return nullptr;
    return &band->objects[m_selection.object];
}

void ReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ReportPage *p = page();
    if (!p)
        return;
    const double s = scale();
    const double paperWidth = p->size().width() * s;
    for (int b = 0; b < p->bands.size(); ++b) {
        const ReportBand &band = p->bands.at(b);
        const QRectF area = bandRect(b);
        // Caption strip: kind, name and data set.
        const QRectF caption(area.left(), area.top() - kCaptionHeight, paperWidth, kCaptionHeight);
        // The caption is highlighted only when the band itself is selected, not one of its
        // objects.
        const bool bandSelected = m_selection.band == b && m_selection.object < 0;
        painter.fillRect(caption, bandSelected ? QColor(0x4a, 0x86, 0xe8) : QColor(0xdd, 0xe6, 0xf3));
        painter.setPen(bandSelected ? Qt::white : QColor(0x33, 0x33, 0x33));
        QString label = ReportBandKinds::caption(band.kind) + QStringLiteral("：") + band.name;
        // A data band without a data set shows one of two default names, picked by whether it is
        // the master data band.
        if (band.isDataBand())
            label += QStringLiteral("  [%1]").arg(band.dataSet.isEmpty() ? (band.kind == ReportBandKind::MasterData
                                                                                 ? QStringLiteral("RMDBDataSet1")
                                                                                 : QStringLiteral("RMDBDataSet2"))
                                                                           : band.dataSet);
        if (!band.groupExpression.isEmpty())
            label += QStringLiteral("  分组：") + band.groupExpression;
        painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

        painter.fillRect(area, Qt::white);
        // Grid dots every 5 mm, margins dashed.
        painter.setPen(QColor(0xc8, 0xc8, 0xc8));
        const QPointF origin = contentOrigin(b);
        // The loops run in millimetres and convert with s. Dots start 5 mm down, so none sit on
        // the band's top edge.
        for (double y = 5; y < band.height; y += 5)
            for (double x = 0; x < p->contentWidth(); x += 5)
                painter.drawPoint(QPointF(origin.x() + x * s, origin.y() + y * s));
        QPen margin(QColor(0xb0, 0xb0, 0xd0), 1, Qt::DashLine);
        painter.setPen(margin);
        painter.drawLine(QPointF(origin.x(), area.top()), QPointF(origin.x(), area.bottom()));
        const double right = origin.x() + p->contentWidth() * s;
        painter.drawLine(QPointF(right, area.top()), QPointF(right, area.bottom()));

        // Objects are drawn in ReportPainter's units: translated to the content origin and scaled
        // by s / kUnitsPerMm. They are clipped to the band, so an object crossing its edge is cut
        // off. save/restore returns to plain pixels for the frames drawn next.
        painter.save();
        painter.setClipRect(area);
        painter.translate(origin);
        painter.scale(s / ReportPainter::kUnitsPerMm, s / ReportPainter::kUnitsPerMm);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const ReportObject &o : band.objects)
            ReportPainter::paintObject(painter, o, QRectF(o.x, o.y, o.width, o.height), designText(o));
        painter.restore();

        // Every object's box, faint, so objects without a frame can be found.
        painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
        for (int i = 0; i < band.objects.size(); ++i)
            painter.drawRect(objectRect(b, i));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
    // The selection frame and its eight handles are drawn after all bands, so they stay on top.
    // Their order matches handleAt's numbering.
    if (m_selection.band >= 0 && m_selection.object >= 0) {
        const QRectF r = objectRect(m_selection.band, m_selection.object);
        painter.setPen(QPen(QColor(0x1e, 0x64, 0xd0), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setBrush(QColor(0x1e, 0x64, 0xd0));
        const QList<QPointF> handles = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(),
                                        QPointF(r.right(), r.center().y()), r.bottomRight(),
                                        QPointF(r.center().x(), r.bottom()), r.bottomLeft(),
                                        QPointF(r.left(), r.center().y())};
        for (const QPointF &h : handles)
            painter.drawRect(QRectF(h.x() - kHandle / 2, h.y() - kHandle / 2, kHandle, kHandle));
    }
}

// Handles clockwise from the top-left corner: 0 top-left, 1 top, 2 top-right,
// 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
int ReportDesignCanvas::handleAt(const QPointF &pos) const
{
    // Handles exist only for a selected object; a selected band has none.
    if (m_selection.band < 0 || m_selection.object < 0)
        return -1;
    const QRectF r = objectRect(m_selection.band, m_selection.object);
    const QList<QPointF> handles = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(),
                                    QPointF(r.right(), r.center().y()), r.bottomRight(),
                                    QPointF(r.center().x(), r.bottom()), r.bottomLeft(),
                                    QPointF(r.left(), r.center().y())};
    // A handle is hit within kHandle pixels on each axis, twice its drawn half-size. On a tiny
    // object the areas overlap and the lower index wins, e.g. top-left over top.
    for (int i = 0; i < handles.size(); ++i)
        if (std::abs(pos.x() - handles.at(i).x()) <= kHandle && std::abs(pos.y() - handles.at(i).y()) <= kHandle)
            return i;
    return -1;
}

ReportDesignCanvas::Selection ReportDesignCanvas::hit(const QPointF &pos, int *bandFoot) const
{
    *bandFoot = -1;
    const ReportPage *p = page();
    if (!p)
        return {};
    for (int b = 0; b < p->bands.size(); ++b) {
        const QRectF area = bandRect(b);
        if (std::abs(pos.y() - area.bottom()) <= 3 && pos.x() >= area.left() && pos.x() <= area.right())
            *bandFoot = b;
        const QRectF withCaption = area.adjusted(0, -kCaptionHeight, 0, 0);
        if (!withCaption.contains(pos))
            continue;
        // Objects are tried last to first, so the one painted on top wins, each with a 3-pixel
        // margin. A point on the caption or on empty band area selects the band.
        if (pos.y() >= area.top())
            for (int i = int(p->bands.at(b).objects.size()) - 1; i >= 0; --i)
                if (objectRect(b, i).adjusted(-3, -3, 3, 3).contains(pos))
                    return {b, i};
        return {b, -1};
    }
    return {};
}

double ReportDesignCanvas::snap(double mm, bool fine)
{
    const double step = fine ? 0.1 : kGridMm;
    // With fine on, 12.37 mm becomes 12.4; otherwise the value goes to the nearest multiple of
    // kGridMm.
    return std::round(mm / step) * step;
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton || !page())
        return;
    m_pressPos = event->position();
    m_moved = false;
    m_drag = Drag::None;
    int foot = -1;
    // The order of tests: a handle of the selected object first, then a band's bottom edge unless
    // an object was hit there, then a plain selection. An empty hit clears the selection and
    // starts no drag.
    const int handle = handleAt(m_pressPos);
    if (handle >= 0) {
        m_drag = Drag::Resize;
        m_handle = handle;
    } else {
        const Selection hitSelection = hit(m_pressPos, &foot);
        if (foot >= 0 && hitSelection.object < 0) {
            select({foot, -1});
            m_drag = Drag::BandHeight;
        } else {
            select(hitSelection);
            m_drag = hitSelection.object >= 0 ? Drag::Move : Drag::None;
        }
    }
    if (m_drag == Drag::None)
        return;
    // A full copy of the template is taken as the undo state. The start geometry is the object's
    // rectangle or the band's height, because each move works from the press position, not step by
    // step.
    m_before = *m_template;
    if (const ReportObject *o = selectedObject(); o && m_drag != Drag::BandHeight)
        m_startGeometry = QRectF(o->x, o->y, o->width, o->height);
    else if (const ReportBand *b = selectedBand())
        m_startGeometry = QRectF(0, 0, 0, b->height);
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // With no drag, only the cursor changes, following the same priorities as a press.
    if (m_drag == Drag::None) {
        int foot = -1;
        const int handle = handleAt(event->position());
        const Selection over = hit(event->position(), &foot);
        if (handle == 0 || handle == 4)
            setCursor(Qt::SizeFDiagCursor);
        else if (handle == 2 || handle == 6)
            setCursor(Qt::SizeBDiagCursor);
        else if (handle == 1 || handle == 5 || (foot >= 0 && over.object < 0))
            setCursor(Qt::SizeVerCursor);
        else if (handle == 3 || handle == 7)
            setCursor(Qt::SizeHorCursor);
        else if (over.object >= 0)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    // delta is in millimetres from the press point, not from the last move.
    const QPointF delta = (event->position() - m_pressPos) / scale();
    // Until the pointer travels 3 px, nothing changes, so a plain click doesn't shift an object.
    // After that there is no threshold.
    if (!m_moved && (event->position() - m_pressPos).manhattanLength() < 3)
        return;
    m_moved = true;
    const bool fine = event->modifiers() & Qt::AltModifier;
    // Within what the page holds (ReportPageBounds), as the file allows it.
    const ReportPageBounds::DesignLimits limits = ReportPageBounds::designLimits(*page());
    if (m_drag == Drag::BandHeight) {
        if (ReportBand *b = selectedBand())
            b->height = qMin(limits.bandHeight, qMax(kMinBandHeight, snap(m_startGeometry.height() + delta.y(), fine)));
        // Band heights set the canvas height, so the size is recomputed.
        updateSize();
    } else if (ReportObject *o = selectedObject()) {
        const QRectF g = m_startGeometry;
        if (m_drag == Drag::Move) {
            // A move keeps the size and only bounds the top-left corner.
            o->x = qBound(0.0, snap(g.x() + delta.x(), fine), limits.x);
            o->y = qBound(0.0, snap(g.y() + delta.y(), fine), limits.y);
        } else {
            // Each handle moves only its own edges. An edge can't pass the opposite one by less
            // than minW, which is 1 mm, or 0 for lines. For example, dragging handle 3 leftward
            // past the left edge stops at left + 1 mm.
            double left = g.left(), top = g.top(), right = g.right(), bottom = g.bottom();
            const double minW = o->type == ReportObjectType::Line ? 0 : kMinSize;
            if (m_handle == 0 || m_handle == 6 || m_handle == 7)
                left = qMin(snap(g.left() + delta.x(), fine), right - minW);
            if (m_handle == 2 || m_handle == 3 || m_handle == 4)
                right = qMax(snap(g.right() + delta.x(), fine), left + minW);
            if (m_handle == 0 || m_handle == 1 || m_handle == 2)
                top = qMin(snap(g.top() + delta.y(), fine), bottom - minW);
            if (m_handle == 4 || m_handle == 5 || m_handle == 6)
                bottom = qMax(snap(g.bottom() + delta.y(), fine), top + minW);
            // Left and top are clamped at 0 before the size is taken, so the far edge stays put.
            // Left -2 and right 10 give x 0 and width 10.
            o->x = qMax(0.0, left);
            o->y = qMax(0.0, top);
            o->width = right - o->x;
            o->height = bottom - o->y;
            *o = ReportPageBounds::bounded(*page(), *o);
        }
    }
    update();
    // This is emitted on every step; edited waits for the release.
    emit geometryChanging();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // Nothing is reported for a click without movement or when the template ended equal to the
    // copy, e.g. after snapping back to its start.
    if (drag == Drag::None || !m_moved || *m_template == m_before)
        return;
    const QString what = drag == Drag::Move ? QStringLiteral("移动") : drag == Drag::Resize ? QStringLiteral("改变大小")
                                                                                         : QStringLiteral("改变区高度");
    // Mouse edits pass an empty third argument. Key edits pass a "move" or "size" text with the
    // page, band and object.
    emit edited(m_before, what, {});
}

void ReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    int foot = -1;
    const Selection s = hit(event->position(), &foot);
    // A double click on a band or on empty space does nothing.
    if (s.object >= 0) {
        select(s);
        emit objectDoubleClicked();
    }
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    // The copy before any pointer into the template: written through a pointer
    // taken earlier, the change would land in the copy's shared data too.
    const ReportTemplate before = m_template ? *m_template : ReportTemplate();
    ReportObject *o = selectedObject();
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default:
        // Keys other than arrows go to the base class; so do arrows when no object is selected.
        QWidget::keyPressEvent(event);
        return;
    }
    if (!o) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl steps 0.1 mm, otherwise kGridMm, and results are rounded to 0.1 mm. x 10.04 with
    // Ctrl+Right gives 10.14, then 10.1.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : kGridMm;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // With Shift, Left/Right change the width and Up/Down the height, each kept at or above the
    // minimum.
    if (resize) {
        const double minimum = o->type == ReportObjectType::Line ? 0 : kMinSize;
        o->width = qMax(minimum, std::round((o->width + dx * step) * 10) / 10);
        o->height = qMax(minimum, std::round((o->height + dy * step) * 10) / 10);
    } else {
        o->x = qMax(0.0, std::round((o->x + dx * step) * 10) / 10);
        o->y = qMax(0.0, std::round((o->y + dy * step) * 10) / 10);
    }
    *o = ReportPageBounds::bounded(*page(), *o);
    // A key that changed nothing, e.g. against a page bound, repaints and emits nothing.
    if (*m_template == before)
        return;
    update();
    emit geometryChanging();
    // The fourth argument reads like "move:0:2:5": the action, then the page, band and object
    // indexes.
    emit edited(before, resize ? QStringLiteral("改变大小") : QStringLiteral("移动"),
                QStringLiteral("%1:%2:%3:%4").arg(resize ? "size" : "move").arg(m_page).arg(m_selection.band).arg(m_selection.object));
}
