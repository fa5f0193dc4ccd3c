#include "SeriesChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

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

void SeriesChart::setAxesVisible(bool visible)
{
    m_axesVisible = visible;
    scheduleRender();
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
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    c->setTitle(m_title);

    const auto pie = std::find_if(m_series.cbegin(), m_series.cend(),
                                  [](const Series &s) { return s.active && s.kind == Kind::Pie; });
    if (pie != m_series.cend())
        renderPie(*pie);
    else
        renderBarsAndLines();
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
        slice->setLabelVisible(size > 0);
    }
    chart()->addSeries(series);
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
    auto *yAxis = new QValueAxis;
    // Room above and below for the marks, on round steps of 1, 2 or 5 times a
    // power of ten (QValueAxis::applyNiceNumbers would double the step).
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
    yAxis->setRange(axisFrom, axisTo);
    yAxis->setTickCount(int(std::lround((axisTo - axisFrom) / step)) + 1);
    const int decimals = std::max(0, int(-std::floor(std::log10(step))));
    yAxis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    xAxis->setVisible(m_axesVisible);
    yAxis->setVisible(m_axesVisible);

    QBarSeries *bars = nullptr;
    for (const Series &s : m_series) {
        if (!s.active || s.kind != Kind::Bar)
            continue;
        if (!bars) {
            bars = new QBarSeries;
            bars->setBarWidth(m_barWidth);
            bars->setLabelsVisible(true);
            bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
            bars->setLabelsFormat(QStringLiteral("@value"));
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
        line->setPointLabelsVisible(true);
        line->setPointLabelsClipping(false);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        c->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    c->legend()->setVisible(true);
}
