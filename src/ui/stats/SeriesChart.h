#pragma once
#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>

class QAbstractAxis;
class QAbstractSeries;
class QGraphicsSimpleTextItem;

// A chart of numbered series that are cleared, filled point by point with a
// value and a label, and switched on or off, under a title. The series and
// points are plain data (what the pages and tests look at); the Qt Charts
// objects are rebuilt from them once the current event is done, or at once by
// render().
//
// Active bar series share one group of bars over the points' labels, each bar
// marked with its value; active line series are drawn over the same labels,
// points marked with their values; an active pie series is drawn alone, its
// slices marked with label and percent (sizes from the positive values, as a
// pie has no room for a negative one).
//
// Values read as plain numbers (ChartNumber: 万 for large amounts). Value
// marks are placed by the chart itself: a mark that would overlap another or
// leave the plot is tried below its point, else left out (the largest values
// are placed first); category names turn when they are wider than their
// category; pie slices too thin for their name are named in the legend only.
class SeriesChart : public QChartView
{
    Q_OBJECT
public:
    enum class Kind { Bar, Line, Pie };

    struct Point
    {
        double value = 0;
        QString label;
    };
    struct Series
    {
        QString title;
        Kind kind = Kind::Bar;
        QColor color; // invalid: the chart theme's colour
        bool active = true;
        QList<Point> points;
    };

    explicit SeriesChart(QWidget *parent = nullptr);

    // Returns the new series' index.
    int addSeries(const QString &title, Kind kind, const QColor &color = {});
    int seriesCount() const { return int(m_series.size()); }
    const Series &series(int index) const { return m_series.at(index); }

    void clear(int index);
    void addPoint(int index, double value, const QString &label);
    void setActive(int index, bool active);
    bool isActive(int index) const { return m_series.at(index).active; }

    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // Relative width of a group of bars (0 to 1) and the pen width of lines.
    void setBarWidth(double width) { m_barWidth = width; }
    void setLineWidth(int width) { m_lineWidth = width; }

    // Rebuilds the Qt Charts objects now.
    void render();

    // The value marks shown after the last layout, with their places in the
    // chart's coordinates.
    struct Mark
    {
        QString text;
        QRectF rect;
    };
    QList<Mark> shownMarks() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct PendingMark
    {
        QAbstractSeries *series;
        QPointF anchor; // in axis values
        double value;
    };
    void placeMarks();
    void turnCrowdedCategories();
    void scheduleRender();
    void renderPie(const Series &pie);
    void renderBarsAndLines();

    QList<Series> m_series;
    QString m_title;
    double m_barWidth = 0.5;
    int m_lineWidth = 3;
    bool m_renderPending = false;
    QList<PendingMark> m_pendingMarks;
    QList<QGraphicsSimpleTextItem *> m_marks;
};
