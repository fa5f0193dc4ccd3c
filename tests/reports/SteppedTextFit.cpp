/*
 * Fits text into a box in millimetres by trying point sizes from the object's own size downward in
 * half-point steps, measuring each with Qt font metrics. The first size that fits within a small
 * tolerance is taken. Figures never wrap and have their own lowest size. Other text is tried first
 * with the object's own wrapping, then, if that was off, with word wrap forced. If nothing fits,
 * the text is reported at the lowest size, wrapped. same compares every field of two fits exactly,
 * and describe prints one fit for failure messages.
 */
#include "SteppedTextFit.h"

#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QHash>

#include <unordered_map>

namespace SteppedTextFit {

namespace {

using ReportTextFit::Fit;

// A 0.05 mm allowance in painter units, so a width that overshoots the box only by rounding still
// counts as fitting.
constexpr double kTolerance = 0.05 * ReportPainter::kUnitsPerMm;
constexpr double kStep = 0.5;

// One measured attempt: the font at the size tried, the alignment and wrap flags used, and the
// size in painter units.
struct Trial {
    QFont font;
    int flags;
    QSizeF size;
};

// Faces are kept for the test's speed only; they change no measure.
const QFontMetricsF &metricsOf(const QFont &font)
{
    // Keyed by QFont::key, one map per thread. A later call can clear the map, which makes a
    // reference returned earlier invalid, so each caller uses the metrics before measuring another
    // font.
    thread_local std::unordered_map<QString, QFontMetricsF> faces;
    const QString key = font.key();
    auto it = faces.find(key);
    if (it == faces.end()) {
        if (faces.size() >= 200)
            faces.clear(); // many live fonts slow Qt's own font cache
        it = faces.emplace(key, QFontMetricsF(font)).first;
    }
    return it->second;
}

Trial measure(const ReportObject &o, double pointSize, int wrap, double innerWidth, const QString &text)
{
    ReportFont f = o.font;
    f.pointSize = pointSize;
    const QFont font = ReportPainter::font(f);
    const QFontMetricsF &metrics = metricsOf(font);
    Trial t{font, int(o.alignment) | wrap, {}};
    // Text on one line is measured by its advance alone. It is taken as one line high when it
    // fits, or when wrapping is off and a wider line is accepted.
    if (!text.contains(QLatin1Char('\n'))) {
        const double width = metrics.horizontalAdvance(text);
        if (width <= innerWidth + kTolerance || !wrap) {
            t.size = QSizeF(width, metrics.height());
            return t;
        }
    }
    // The height is 1e9 so the layout is never cut off, and the width is at least 1 so a box that
    // is zero or narrower than its padding still lays out.
    t.size = metrics.boundingRect(QRectF(0, 0, qMax(1.0, innerWidth), 1e9), t.flags, text).size();
    // If a word longer than the box keeps word-wrapped text too wide, wrapping anywhere is tried
    // instead, and the flags record that choice.
    if (wrap == Qt::TextWordWrap && t.size.width() > innerWidth + kTolerance) {
        t.flags = int(o.alignment) | Qt::TextWrapAnywhere;
        t.size = metrics.boundingRect(QRectF(0, 0, qMax(1.0, innerWidth), 1e9), t.flags, text).size();
    }
    return t;
}

}

Fit fit(const ReportObject &o, const QSizeF &boxMm, const QString &text)
{
    const double pad = o.padding * ReportPainter::kUnitsPerMm;
    const double innerWidth = boxMm.width() * ReportPainter::kUnitsPerMm - 2 * pad;
    // A box with no positive height is open: only the width limits the text.
    const bool open = boxMm.height() <= 0;
    const double innerHeight = boxMm.height() * ReportPainter::kUnitsPerMm - 2 * pad;
    const double largest = o.font.pointSize;
    // If the object's own size is below the minimum, it is kept, and the loops try that size
    // alone.
    const double smallest = qMin(largest, ReportTextFit::kMinimumPointSize);

    auto result = [&](const Trial &t, double size, bool fits) {
        Fit f;
        f.font = t.font;
        f.pointSize = size;
        f.flags = t.flags;
        // Empty text still needs one line of the object's own font, not of the size tried.
        const double height = text.isEmpty() ? metricsOf(ReportPainter::font(o.font)).height() : t.size.height();
        f.needed = QSizeF((t.size.width() + 2 * pad) / ReportPainter::kUnitsPerMm,
                          (height + 2 * pad) / ReportPainter::kUnitsPerMm);
        f.fits = fits;
        return f;
    };
    auto fitsBox = [&](const Trial &t) {
        return t.size.width() <= innerWidth + kTolerance && (open || t.size.height() <= innerHeight + kTolerance);
    };

    if (text.isEmpty())
        return result(measure(o, largest, o.wordWrap ? Qt::TextWordWrap : 0, innerWidth, text), largest, true);
    if (ReportTextFit::isFigure(text)) {
        const double floor = qMin(largest, ReportTextFit::kMinimumFigurePointSize);
        // The 1e-9 lets the floor itself be tried despite rounding in the repeated subtraction.
        // For example, 12 pt with a floor of 8 tries 12, 11.5 and so on down to 8.
        for (double size = largest; size >= floor - 1e-9; size -= kStep) {
            const Trial t = measure(o, size, 0, innerWidth, text);
            if (fitsBox(t))
                return result(t, size, true);
        }
        // No size fitted, so the floor is returned and marked as not fitting.
        const Trial t = measure(o, floor, 0, innerWidth, text);
        return result(t, floor, false);
    }
    const int ownWrap = o.wordWrap ? Qt::TextWordWrap : 0;
    for (double size = largest; size >= smallest - 1e-9; size -= kStep) {
        const Trial t = measure(o, size, ownWrap, innerWidth, text);
        if (fitsBox(t))
            return result(t, size, true);
        // With an open box and the object's own word wrap, only the largest size is tried; if it
        // fails, control falls through to the final wrapped trial at the smallest size.
        if (o.wordWrap && open)
            break;
    }
    // Text that does not wrap itself gets a second pass with word wrap forced, starting again at
    // the largest size.
    if (!o.wordWrap)
        for (double size = largest; size >= smallest - 1e-9; size -= kStep) {
            const Trial t = measure(o, size, Qt::TextWordWrap, innerWidth, text);
            if (fitsBox(t))
                return result(t, size, true);
        }
    const Trial t = measure(o, smallest, Qt::TextWordWrap, innerWidth, text);
    // The last resort reports truthfully whether the smallest wrapped size fits.
    return result(t, smallest, fitsBox(t));
}

bool same(const Fit &a, const Fit &b)
{
    // Doubles are compared with ==, so a fit must match the one chosen here exactly, not
    // approximately.
    return a.pointSize == b.pointSize && a.font == b.font && a.flags == b.flags && a.needed.width() == b.needed.width()
        && a.needed.height() == b.needed.height() && a.fits == b.fits;
}

QString describe(const Fit &f)
{
    // The flags are printed in hex and the needed sizes with 17 significant digits, so any
    // difference between two doubles shows in the text.
    return QStringLiteral("%1 pt (%2 px), flags %3, needs %4 x %5 mm, %6")
        .arg(f.pointSize)
        .arg(f.font.pixelSize())
        .arg(f.flags, 0, 16)
        .arg(f.needed.width(), 0, 'g', 17)
        .arg(f.needed.height(), 0, 'g', 17)
        .arg(f.fits ? QStringLiteral("fits") : QStringLiteral("does not fit"));
}

}
