#pragma once
#include "ReportTemplate.h"

#include <QFont>
#include <QSizeF>
#include <QString>

// How a text is set in its box so that nothing of it is lost: at the object's
// own size on one line when it fits; else the size goes down in half points to
// kMinimumPointSize; then the text wraps (at words, or anywhere when a word is
// wider than the box), largest size first. An object drawn to wrap wraps at its
// own size first. A text that fits in none of these ways is set at the smallest
// size, wrapped, and drawn past its box rather than cut (fits is false).
//
// A figure (isFigure) never wraps: a reader takes the first line of a broken
// number for the whole. It goes down to kMinimumFigurePointSize on one line,
// and what is still too wide is drawn past its box on that line.
namespace ReportTextFit {

constexpr double kMinimumPointSize = 6;
constexpr double kMinimumFigurePointSize = 4;

// A number as a report prints it: a sign, digits with thousands separators,
// decimals, a currency sign before or a percent sign after ("-12,345.60",
// "¥8.00", "12.5%").
bool isFigure(const QString &text);

struct Fit {
    QFont font;
    double pointSize = 0;
    int flags = 0;     // alignment and wrapping, for QPainter::drawText
    QSizeF needed;     // millimetres the lines take, padding included
    bool fits = true;  // within the box's width and height
};

// The text set in a box of boxMm (millimetres, padding included). A box height
// of 0 or less is open downwards (an object that grows with its text).
Fit fit(const ReportObject &object, const QSizeF &boxMm, const QString &text);

}
