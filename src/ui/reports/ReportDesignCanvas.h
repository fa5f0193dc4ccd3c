#pragma once
#include "ReportTemplate.h"

#include <QPointF>
#include <QWidget>

// The designer's drawing of one template page: its bands one under the other,
// each under a caption strip, drawn to scale with their objects. Objects are
// selected with the mouse and moved and resized with the mouse or the arrow
// keys (Shift for size, Ctrl for a tenth of a millimetre), snapped to a 1 mm
// grid; a band's foot is dragged to change its height.
//
// The canvas changes the template it is given in place; after each finished
// change it emits edited() with the template as it was before, so the designer
// can record it for undo.
class ReportDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Selection {
        int band = -1;   // index in the page's bands; -1 none
        int object = -1; // index in the band's objects; -1 the band itself
        bool operator==(const Selection &) const = default;
    };

    explicit ReportDesignCanvas(QWidget *parent = nullptr);

    void setTemplate(ReportTemplate *report, int page);
    int pageIndex() const { return m_page; }
    void setZoom(double percent);
    double zoom() const { return m_zoom; }

    Selection selection() const { return m_selection; }
    void select(Selection selection);
    ReportBand *selectedBand();
    ReportObject *selectedObject();

    // Pixels per millimetre.
    double scale() const;
    // Where a band's area (below its caption) and an object lie in the canvas.
    QRectF bandRect(int band) const;
    QRectF objectRect(int band, int object) const;
    static constexpr double kGridMm = 1.0;
    static constexpr double kMinBandHeight = 2.0; // mm, as dragged or typed
    static constexpr int kCaptionHeight = 18;

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    // During a drag: the selected object or band moves.
    void geometryChanging();
    // A change is finished; before is the template as it was. mergeKey joins a
    // run of key presses on one object into one undo step.
    void edited(const ReportTemplate &before, const QString &description, const QString &mergeKey);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void objectDoubleClicked();

private:
    enum class Drag { None, Move, Resize, BandHeight };
    ReportPage *page() const;
    double bandTop(int band) const; // top of the band's area in pixels
    QPointF contentOrigin(int band) const;
    int handleAt(const QPointF &pos) const;
    Selection hit(const QPointF &pos, int *bandFoot) const;
    void updateSize();
    static double snap(double mm, bool fine);

    ReportTemplate *m_template = nullptr;
    int m_page = 0;
    double m_zoom = 100;
    Selection m_selection;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_pressPos;
    QRectF m_startGeometry; // mm: object x, y, width, height; or band height in height()
    ReportTemplate m_before;
    bool m_moved = false;
};
