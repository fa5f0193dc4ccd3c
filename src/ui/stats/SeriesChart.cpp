#include "SeriesChart.h"

#include "ChartNumber.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

SeriesChart::SeriesChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    QFont titleFont = chart()->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    chart()->setTitleFont(titleFont);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeMarks(); });
}

void SeriesChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    placeMarks();
}

int SeriesChart::addSeries(const QString &title, Kind kind, const QColor &color)
{
    Series s;
    s.title = title;
    s.kind = kind;
    s.color = color;
    m_series.append(s);
    scheduleRender();
    return int(m_series.size()) - 1;
}

void SeriesChart::clear(int index)
{
    m_series[index].points.clear();
    scheduleRender();
}

void SeriesChart::addPoint(int index, double value, const QString &label)
{
    m_series[index].points.append({value, label});
    scheduleRender();
}

void SeriesChart::setActive(int index, bool active)
{
    m_series[index].active = active;
    scheduleRender();
}

void SeriesChart::setTitle(const QString &title)
{
    m_title = title;
    chart()->setTitle(title);
}

// Filling a chart adds many points in a row; one rebuild after them will do.
void SeriesChart::scheduleRender()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_renderPending)
            render();
    });
}

void SeriesChart::render()
{
    m_renderPending = false;
    QChart *c = chart();
    qDeleteAll(m_marks);
    m_marks.clear();
    m_pendingMarks.clear();
    c->removeAllSeries();
    // removeAllSeries deletes the series; a removed axis is handed back to us.
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    c->setTitle(m_title);

    const auto pie = std::find_if(m_series.cbegin(), m_series.cend(),
                                  [](const Series &s) { return s.active && s.kind == Kind::Pie; });
    if (pie != m_series.cend())
        renderPie(*pie);
    else
        renderBarsAndLines();
    placeMarks();
}

void SeriesChart::renderPie(const Series &s)
{
    auto *series = new QPieSeries;
    series->setName(s.title);
    double total = 0;
    for (const Point &p : s.points)
        total += std::max(p.value, 0.0);
    for (const Point &p : s.points) {
        const double size = std::max(p.value, 0.0);
        const double percent = total > 0 ? size * 100.0 / total : 0.0;
        QPieSlice *slice = series->append(p.label + QLatin1Char(' ') + QString::number(percent, 'f', 2)
                                              + QLatin1Char('%'),
                                          size);
        // A thin slice's name would run into its neighbours'; the legend has it.
        slice->setLabelVisible(percent >= 3.0);
        // Neighbouring slices in clearly different colours, readable on white.
        static const QColor palette[] = {
            QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
            QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
            QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0x63, 0x79, 0x39),
            QColor(0x8c, 0x6d, 0x31), QColor(0x84, 0x3c, 0x39), QColor(0x7b, 0x41, 0x73), QColor(0xb0, 0xb0, 0xb0)};
        slice->setBrush(palette[(series->count() - 1) % int(std::size(palette))]);
        slice->setLabelColor(Qt::black);
    }
    series->setPieSize(0.6);
    chart()->addSeries(series);
    // Names and shares one under another beside the pie, whole.
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->legend()->setVisible(true);
}

void SeriesChart::renderBarsAndLines()
{
    QChart *c = chart();
    QStringList categories;
    double low = 0;
    double high = 0;
    bool any = false;
    for (const Series &s : m_series) {
        if (!s.active || s.kind == Kind::Pie)
            continue;
        any = true;
        if (categories.size() < s.points.size()) {
            categories.clear();
            for (const Point &p : s.points)
                categories << p.label;
        }
        for (const Point &p : s.points) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
    }
    if (!any)
        return;

    auto *xAxis = new QBarCategoryAxis;
    // A month of days does not fit side by side: the shared unit ("日") moves
    // into the axis title, and the numbers are not cut to "…" when they are a
    // hair wider than a day.
    if (categories.size() > 12) {
        const QString unit = categories.first().right(1);
        const bool shared = !unit.isEmpty() && !unit.at(0).isDigit()
            && std::all_of(categories.cbegin(), categories.cend(), [&unit](const QString &c) { return c.endsWith(unit); });
        if (shared) {
            for (QString &c : categories)
                c.chop(1);
            xAxis->setTitleText(unit);
        }
        xAxis->setTruncateLabels(false);
    }
    xAxis->append(categories);
    // Room above and below for the marks, on round steps of 1, 2 or 5 times a
    // power of ten. The ticks are written by ChartNumber (plain digits, 万 for
    // large amounts), which a QValueAxis's printf format cannot do.
    const double pad = (high - low) * 0.12;
    const double from = low < 0 ? low - pad : 0;
    const double to = high > 0 ? high + pad : (low < 0 ? 0 : 1);
    const double rough = (to - from) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (double f : {1.0, 2.0, 5.0})
        if (f * magnitude >= rough) {
            step = f * magnitude;
            break;
        }
    const double axisFrom = std::floor(from / step) * step;
    const double axisTo = std::ceil(to / step) * step;
    const int ticks = int(std::lround((axisTo - axisFrom) / step));
    const double largest = std::max(std::fabs(axisFrom), std::fabs(axisTo));
    auto *yAxis = new QCategoryAxis;
    yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yAxis->setStartValue(axisFrom);
    for (int i = 0; i <= ticks; ++i) {
        const double value = axisFrom + i * step;
        // The first tick ends an empty category at the start value.
        yAxis->append(ChartNumber::axis(value, step, largest), i == 0 ? axisFrom + step * 1e-6 : value);
    }
    yAxis->setRange(axisFrom, axisTo);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);

    QBarSeries *bars = nullptr;
    for (const Series &s : m_series) {
        if (!s.active || s.kind != Kind::Bar)
            continue;
        if (!bars) {
            bars = new QBarSeries;
            bars->setBarWidth(m_barWidth);
            bars->setLabelsVisible(false); // marked by placeMarks
        }
        auto *set = new QBarSet(s.title);
        if (s.color.isValid())
            set->setColor(s.color);
        set->setLabelColor(Qt::black);
        for (const Point &p : s.points)
            set->append(p.value);
        bars->append(set);
    }
    if (bars) {
        c->addSeries(bars);
        bars->attachAxis(xAxis);
        bars->attachAxis(yAxis);
        // The middle of each bar: a group of barWidth around the category,
        // shared equally by the sets.
        const QList<QBarSet *> sets = bars->barSets();
        const double width = m_barWidth / double(sets.size());
        for (int k = 0; k < sets.size(); ++k)
            for (int i = 0; i < sets.at(k)->count(); ++i)
                m_pendingMarks.append({bars, QPointF(i - m_barWidth / 2 + (k + 0.5) * width, sets.at(k)->at(i)),
                                       sets.at(k)->at(i)});
    }
    for (const Series &s : m_series) {
        if (!s.active || s.kind != Kind::Line)
            continue;
        auto *line = new QLineSeries;
        line->setName(s.title);
        QPen pen = line->pen();
        if (s.color.isValid())
            pen.setColor(s.color);
        pen.setWidth(m_lineWidth);
        line->setPen(pen);
        for (int i = 0; i < s.points.size(); ++i)
            line->append(i, s.points.at(i).value);
        line->setPointsVisible(true);
        c->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
        for (int i = 0; i < s.points.size(); ++i)
            m_pendingMarks.append({line, QPointF(i, s.points.at(i).value), s.points.at(i).value});
    }
    c->legend()->setAlignment(Qt::AlignBottom);
    c->legend()->setVisible(true);
}

void SeriesChart::placeMarks()
{
    qDeleteAll(m_marks);
    m_marks.clear();
    turnCrowdedCategories();
    const QRectF plot = chart()->plotArea();
    if (plot.isEmpty() || m_pendingMarks.isEmpty())
        return;
    // The largest values first: the peaks keep their marks when crowded.
    QList<PendingMark> order = m_pendingMarks;
    std::stable_sort(order.begin(), order.end(), [](const PendingMark &a, const PendingMark &b) {
        return std::fabs(a.value) > std::fabs(b.value);
    });
    QFont font = chart()->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    const QFontMetricsF metrics(font);
    const double largest = std::fabs(order.first().value);
    QList<QRectF> taken;
    for (const PendingMark &m : order) {
        const QString text = ChartNumber::label(m.value, largest);
        const QPointF at = chart()->mapToPosition(m.anchor, m.series);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        // Centred over the point, but moved in from the plot's sides.
        const double left = std::clamp(at.x() - size.width() / 2, plot.left(), std::max(plot.left(), plot.right() - size.width()));
        const QRectF above(left, at.y() - size.height() - 2, size.width(), size.height());
        const QRectF below(left, at.y() + 2, size.width(), size.height());
        // A bar's mark sits beyond its end; a line's point may be marked on
        // either side.
        const bool bar = qobject_cast<QBarSeries *>(m.series) != nullptr;
        QList<QRectF> places;
        if (bar)
            places << (m.value < 0 ? below : above);
        else
            places << (m.value < 0 ? below : above) << (m.value < 0 ? above : below);
        for (const QRectF &place : places) {
            const bool inside = plot.contains(place);
            const bool free = std::none_of(taken.cbegin(), taken.cend(),
                                           [&place](const QRectF &r) { return r.intersects(place); });
            if (!inside || !free)
                continue;
            auto *item = new QGraphicsSimpleTextItem(text, chart());
            item->setFont(font);
            item->setBrush(Qt::black);
            item->setPos(place.topLeft());
            item->setZValue(10);
            m_marks.append(item);
            taken.append(place.adjusted(-2, 0, 2, 0));
            break;
        }
    }
}

void SeriesChart::turnCrowdedCategories()
{
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Horizontal);
    auto *categories = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    if (!categories || categories->count() == 0)
        return;
    const QFontMetricsF metrics(categories->labelsFont());
    double widest = 0;
    for (const QString &c : categories->categories())
        widest = std::max(widest, metrics.horizontalAdvance(c));
    const double room = chart()->plotArea().width() / categories->count();
    if (room <= 0)
        return;
    const int angle = widest + 2 <= room ? 0 : (metrics.height() * 1.5 <= room ? -45 : -90);
    // Qt Charts cuts a label short with room to spare ("1…" for 10月 with
    // 40 pixels a month on a 1024-wide screen); the angle above already
    // keeps the names apart.
    categories->setTruncateLabels(false);
    if (categories->labelsAngle() != angle)
        categories->setLabelsAngle(angle);
}

QList<SeriesChart::Mark> SeriesChart::shownMarks() const
{
    QList<Mark> marks;
    for (const QGraphicsSimpleTextItem *item : m_marks)
        marks.append({item->text(), QRectF(item->pos(), item->boundingRect().size())});
    return marks;
}
