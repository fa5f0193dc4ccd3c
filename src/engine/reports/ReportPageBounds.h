#pragma once
#include "ReportTemplate.h"

#include <QSizeF>
#include <QString>

// The sizes a template page may give its paper, bands and objects: what a
// print can show. The file refuses any other (ReportTemplateFile), naming the
// page, band or object, and the designer keeps to them. Millimetres.
//
// An object's place is relative to its band's top-left corner, which lies at
// the page's left and top margins or lower. It must start on the paper and be
// no larger than the paper; across, the paper counts at its longer side,
// since a landscape list set to 纵向 keeps its columns, scaled onto the
// narrower paper (ReportPageFit).
namespace ReportPageBounds {

// From a narrow label to A0 and a long receipt roll.
constexpr double kSmallestPaperSide = 10;
constexpr double kLargestPaperSide = 3000;

// The page's printable height (between its top and bottom margins): no band is taller.
double tallestBand(const ReportPage &page);
// An object starts before this, from its band's corner.
QSizeF objectReach(const ReportPage &page);
// An object is no larger than this.
QSizeF largestObject(const ReportPage &page);

// What is out of bounds, worded as the file's messages word it after the
// place ("纸张宽度 1e+09 超出范围（10–3000 毫米）"); empty when all is within.
QString paperFault(const ReportPage &page);
QString bandFault(const ReportPage &page, const ReportBand &band);
QString objectFault(const ReportPage &page, const ReportObject &object);

// The first of those on the page, after its place as the file names it
// ("第 2 个区“MasterData1”第 1 个对象“Memo1”：宽度 …"); empty when all is within.
QString firstFault(const ReportPage &page);

// The bounds to a tenth of a millimetre, the designer's finest step: the
// farthest an object may start, the largest it may be, the tallest band.
struct DesignLimits {
    double x = 0, y = 0, width = 0, height = 0, bandHeight = 0;
};
DesignLimits designLimits(const ReportPage &page);
// The object moved and sized into those limits.
ReportObject bounded(const ReportPage &page, ReportObject object);

}
