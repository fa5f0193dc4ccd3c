/*
 * Checks a page's paper, band and object sizes against limits derived from the paper and its
 * margins, and clamps objects into those limits. firstFault checks the paper first, then each band
 * in order followed by its objects. It returns the first message found, naming the band and object
 * by 1-based position. designLimits rounds the same limits down to a tenth of a millimetre, and
 * bounded clamps an object into them.
 */
#include "ReportPageBounds.h"

#include <algorithm>
#include <cmath>

namespace ReportPageBounds {

namespace {

// Sums of margins come out a hair off; the file keeps thousandths.
constexpr double kTolerance = 0.0005;

bool over(double value, double limit)
{
    // With a limit of 200, 200.0004 passes and 200.001 is over.
    return value > limit + kTolerance;
}

QString outOfRange(const QString &what, double value, double smallest, double largest)
{
    return QStringLiteral("%1 %2 超出范围（%3–%4 毫米）").arg(what).arg(value).arg(smallest).arg(largest);
}

// The largest tenth of a millimetre within limit.
double tenthsWithin(double limit)
{
    // floor(210.37 * 10) / 10 = 210.3. The 1e-6 keeps a product such as 122.99999… from losing a
    // tenth, and a negative limit gives 0.
    return std::max(0.0, std::floor(limit * 10 + 1e-6) / 10);
}

}

double tallestBand(const ReportPage &page)
{
    // Paper height less the top and bottom margins, e.g. 297 − 10 − 10 = 277.
    return page.size().height() - page.marginTop - page.marginBottom;
}

QSizeF objectReach(const ReportPage &page)
{
    // Reach is the largest object size less the left and top margins.
    const QSizeF largest = largestObject(page);
    return {largest.width() - page.marginLeft, largest.height() - page.marginTop};
}

QSizeF largestObject(const ReportPage &page)
{
    const QSizeF paper = page.size();
    // Width takes the longer of the page's two sides, so an object may be as wide as that side
    // even on portrait paper.
    return {std::max(paper.width(), paper.height()), paper.height()};
}

QString paperFault(const ReportPage &page)
{
    const std::pair<const char *, double> sides[] = {{"纸张宽度", page.paperWidth}, {"纸张高度", page.paperHeight}};
    // Each side must lie between the smallest and largest paper side, with the same tolerance at
    // both ends.
    for (const auto &[what, side] : sides)
        if (side < kSmallestPaperSide - kTolerance || over(side, kLargestPaperSide))
            return outOfRange(QString::fromUtf8(what), side, kSmallestPaperSide, kLargestPaperSide);
    return {};
}

QString bandFault(const ReportPage &page, const ReportBand &band)
{
    if (over(band.height, tallestBand(page)))
        return QStringLiteral("高度 %1 超出范围（0–%2 毫米，页边距之间的高度）")
            .arg(band.height)
            .arg(tallestBand(page));
    return {};
}

QString objectFault(const ReportPage &page, const ReportObject &object)
{
    const QSizeF reach = objectReach(page), largest = largestObject(page);
    // Only upper bounds are tested, in the order x, y, width, height; the first one over is
    // reported.
    if (over(object.x, reach.width()))
        return outOfRange(QStringLiteral("位置 x"), object.x, 0, reach.width());
    if (over(object.y, reach.height()))
        return outOfRange(QStringLiteral("位置 y"), object.y, 0, reach.height());
    if (over(object.width, largest.width()))
        return outOfRange(QStringLiteral("宽度"), object.width, 0, largest.width());
    if (over(object.height, largest.height()))
        return outOfRange(QStringLiteral("高度"), object.height, 0, largest.height());
    return {};
}

QString firstFault(const ReportPage &page)
{
    if (const QString fault = paperFault(page); !fault.isEmpty())
        return fault;
    for (int b = 0; b < page.bands.size(); ++b) {
        const ReportBand &band = page.bands.at(b);
        if (const QString fault = bandFault(page, band); !fault.isEmpty())
            return QStringLiteral("第 %1 个区“%2”：%3").arg(b + 1).arg(band.name, fault);
        for (int o = 0; o < band.objects.size(); ++o)
            if (const QString fault = objectFault(page, band.objects.at(o)); !fault.isEmpty())
                return QStringLiteral("第 %1 个区第 %2 个对象“%3”：%4")
                    .arg(b + 1)
                    .arg(o + 1)
                    .arg(band.objects.at(o).name, fault);
    }
    return {};
}

DesignLimits designLimits(const ReportPage &page)
{
    const QSizeF reach = objectReach(page), largest = largestObject(page);
    return {tenthsWithin(reach.width()), tenthsWithin(reach.height()), tenthsWithin(largest.width()),
            tenthsWithin(largest.height()), tenthsWithin(tallestBand(page))};
}

ReportObject bounded(const ReportPage &page, ReportObject object)
{
    const DesignLimits limits = designLimits(page);
    // The limits are never below 0, so each clamp range is valid; values are raised to 0 or
    // lowered to the limit.
    object.x = std::clamp(object.x, 0.0, limits.x);
    object.y = std::clamp(object.y, 0.0, limits.y);
    object.width = std::clamp(object.width, 0.0, limits.width);
    object.height = std::clamp(object.height, 0.0, limits.height);
    return object;
}

}
