#include "ReportTextFit.h"

#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <vector>

namespace ReportTextFit {

namespace {

constexpr double kTolerance = 0.05 * ReportPainter::kUnitsPerMm; // rounding of the measures
constexpr double kStep = 0.5;                                    // points

struct Trial {
    QFont font;
    int flags;
    QSizeF size; // units, without padding
};

// Fonts and their metrics by face and size: a report sets thousands of texts
// in a handful of fonts.
struct Face {
    ReportFont font;
    QFont qfont;
    QFontMetricsF metrics;
};

const Face &faceOf(const ReportFont &f)
{
    thread_local std::vector<Face> faces;
    for (const Face &face : faces)
        if (face.font == f)
            return face;
    if (faces.size() >= 64)
        faces.clear();
    const QFont q = ReportPainter::font(f);
    faces.push_back(Face{f, q, QFontMetricsF(q)});
    return faces.back();
}

Trial measure(const ReportObject &o, double pointSize, int wrap, double innerWidth, const QString &text)
{
    ReportFont f = o.font;
    f.pointSize = pointSize;
    const Face &face = faceOf(f);
    Trial t{face.qfont, int(o.alignment) | wrap, {}};
    const QFontMetricsF &metrics = face.metrics;
    // One line that fits needs no layout: the common case of a report's cells.
    if (!text.contains(QLatin1Char('\n'))) {
        const double width = metrics.horizontalAdvance(text);
        if (width <= innerWidth + kTolerance || !wrap) {
            t.size = QSizeF(width, metrics.height());
            return t;
        }
    }
    t.size = metrics.boundingRect(QRectF(0, 0, qMax(1.0, innerWidth), 1e9), t.flags, text).size();
    if (wrap == Qt::TextWordWrap && t.size.width() > innerWidth + kTolerance) {
        // A word wider than the box (a long code or figure) breaks where it must.
        t.flags = int(o.alignment) | Qt::TextWrapAnywhere;
        t.size = metrics.boundingRect(QRectF(0, 0, qMax(1.0, innerWidth), 1e9), t.flags, text).size();
    }
    return t;
}

}

bool isFigure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+]?[¥￥$]?\\s*(\\d[\\d,]*(\\.\\d*)?|\\.\\d+)%?\\s*$"));
    // Hundreds of digits are no figure anyone reads off a page: such a text
    // wraps, so it stays on the paper.
    return !text.isEmpty() && text.size() < 400 && figure.match(text).hasMatch();
}

Fit fit(const ReportObject &o, const QSizeF &boxMm, const QString &text)
{
    const double pad = o.padding * ReportPainter::kUnitsPerMm;
    const double innerWidth = boxMm.width() * ReportPainter::kUnitsPerMm - 2 * pad;
    const bool open = boxMm.height() <= 0;
    const double innerHeight = boxMm.height() * ReportPainter::kUnitsPerMm - 2 * pad;
    const double largest = o.font.pointSize;
    const double smallest = qMin(largest, kMinimumPointSize);

    auto result = [&](const Trial &t, double size, bool fits) {
        Fit f;
        f.font = t.font;
        f.pointSize = size;
        f.flags = t.flags;
        const double height = text.isEmpty() ? faceOf(o.font).metrics.height() : t.size.height();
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
    if (isFigure(text)) {
        const double floor = qMin(largest, kMinimumFigurePointSize);
        for (double size = largest; size >= floor - 1e-9; size -= kStep) {
            const Trial t = measure(o, size, 0, innerWidth, text);
            if (fitsBox(t))
                return result(t, size, true);
        }
        const Trial t = measure(o, floor, 0, innerWidth, text);
        return result(t, floor, false);
    }
    // An object drawn to wrap wraps at its own size first; any other stays on its lines.
    const int ownWrap = o.wordWrap ? Qt::TextWordWrap : 0;
    for (double size = largest; size >= smallest - 1e-9; size -= kStep) {
        const Trial t = measure(o, size, ownWrap, innerWidth, text);
        if (fitsBox(t))
            return result(t, size, true);
        if (o.wordWrap && open)
            break; // grows downwards: only a word wider than the box is left, and it broke anywhere
    }
    if (!o.wordWrap)
        for (double size = largest; size >= smallest - 1e-9; size -= kStep) {
            const Trial t = measure(o, size, Qt::TextWordWrap, innerWidth, text);
            if (fitsBox(t))
                return result(t, size, true);
        }
    const Trial t = measure(o, smallest, Qt::TextWordWrap, innerWidth, text);
    return result(t, smallest, fitsBox(t));
}

}
