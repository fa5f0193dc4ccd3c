#include "ReportTextFit.h"

#include "ReportPainter.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

namespace ReportTextFit {

namespace {

constexpr double kTolerance = 0.05 * ReportPainter::kUnitsPerMm; // rounding of the measures
constexpr double kStep = 0.5;                                    // points

struct Trial {
    QFont font;
    int flags;
    QSizeF size; // units, without padding
};

// A font and its metrics: a report sets thousands of texts in a handful of
// fonts, and finding one size tries a few more.
struct Face {
    QFont qfont;
    QFontMetricsF metrics;
};

struct FaceKey {
    ReportFont font;
    bool operator==(const FaceKey &) const = default;
};

size_t qHash(const FaceKey &key, size_t seed = 0)
{
    const ReportFont &f = key.font;
    return qHashMulti(seed, f.family, f.pointSize, int(f.bold), int(f.italic), int(f.underline));
}

// The faces used last are kept: dropping them all at once would make every
// text build its fonts again.
const Face &faceOf(const ReportFont &f)
{
    thread_local QCache<FaceKey, Face> faces(256);
    const FaceKey key{f};
    if (const Face *face = faces.object(key))
        return *face;
    const QFont q = ReportPainter::font(f);
    auto *face = new Face{q, QFontMetricsF(q)};
    faces.insert(key, face);
    return *face;
}

ReportFont fontAt(const ReportObject &o, double pointSize)
{
    ReportFont f = o.font;
    f.pointSize = pointSize;
    return f;
}

Trial measure(const ReportObject &o, double pointSize, int wrap, double innerWidth, const QString &text)
{
    const Face &face = faceOf(fontAt(o, pointSize));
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

// The sizes a text may take, from the object's own size down in half points
// to a floor: size(k) = largest - k * kStep for k = 0 … last (none when last < 0).
struct Sizes {
    double largest = 0;
    qint64 last = -1;

    Sizes(double from, double floor)
        : largest(from)
    {
        // Half points subtract exactly from sizes of this range, so these are
        // the sizes a step-by-step descent would reach.
        const auto within = [&](qint64 k) { return size(k) >= floor - 1e-9; };
        if (!within(0))
            return;
        const double span = (largest - floor + 1e-9) / kStep;
        last = span < double(std::numeric_limits<qint32>::max()) ? qint64(span) : std::numeric_limits<qint32>::max();
        while (last > 0 && !within(last))
            --last;
        while (last < std::numeric_limits<qint32>::max() && within(last + 1))
            ++last;
    }

    double size(qint64 k) const { return largest - double(k) * kStep; }
};

// The first k in from … to where holds(k), when it is false before that k and
// true from it on (a text takes less room at a smaller size); to + 1 when it
// holds nowhere. The search starts at a guess and widens its steps from there,
// so a good guess costs two or three measures whatever the distance from the
// object's size.
template<typename Holds>
qint64 firstHolding(qint64 from, qint64 to, qint64 guess, Holds &&holds)
{
    if (from > to)
        return to + 1;
    guess = std::clamp(guess, from, to);
    qint64 below = from - 1, above = to + 1; // known false at below, true at above (or out of range)
    if (holds(guess)) {
        above = guess;
        for (qint64 step = 1;; step *= 2) {
            const qint64 k = above - step;
            if (k < from)
                break;
            if (!holds(k)) {
                below = k;
                break;
            }
            above = k;
        }
    } else {
        below = guess;
        for (qint64 step = 1;; step *= 2) {
            const qint64 k = below + step;
            if (k > to)
                break;
            if (holds(k)) {
                above = k;
                break;
            }
            below = k;
        }
    }
    while (above - below > 1) {
        const qint64 mid = below + (above - below) / 2;
        if (holds(mid))
            above = mid;
        else
            below = mid;
    }
    return above;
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

// The size is the largest of the half-point steps at which the text fits, as
// a descent step by step would find it. Measures grow with the size, so the
// first fitting step is searched for instead, from a guess the measure at the
// object's own size gives. A wrapped text grows with the size in two runs: at
// the larger sizes a word too wide for the box breaks anywhere, which packs
// tighter than breaking at words below them; each run is searched on its own.
// (An italic wrapped text is the exception, see firstFitting.)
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

    // The trials of one way of setting the text, by step, measured once each.
    struct Way {
        const ReportObject &o;
        const Sizes &sizes;
        int wrap;
        double innerWidth;
        const QString &text;
        std::deque<std::pair<qint64, Trial>> tried; // a deque: what at() returned stays where it is

        const Trial &at(qint64 k)
        {
            for (const auto &[step, trial] : tried)
                if (step == k)
                    return trial;
            tried.emplace_back(k, measure(o, sizes.size(k), wrap, innerWidth, text));
            return tried.back().second;
        }
    };
    // The step at which the text, as set at the object's size, would just
    // fill the box: its lines keep their breaks (one line), or its area is
    // spread over the box's (wrapped).
    auto guessFrom = [&](const Trial &first, const Sizes &sizes, bool wrapped) -> qint64 {
        if (first.size.width() <= 0 || first.size.height() <= 0)
            return 1;
        double scale = innerWidth / first.size.width();
        if (!open)
            scale = wrapped
                ? std::sqrt(qMax(0.0, innerWidth * innerHeight) / (first.size.width() * first.size.height()))
                : qMin(scale, innerHeight / first.size.height());
        if (!std::isfinite(scale) || scale >= 1)
            return 1;
        const double steps = std::ceil((sizes.largest - sizes.largest * qMax(0.0, scale)) / kStep);
        return steps < double(sizes.last) ? qint64(steps) : sizes.last;
    };
    // The first step of a way at which the text fits; nullopt when none does.
    auto firstFitting = [&](Way &way, qint64 guess) -> std::optional<qint64> {
        const qint64 last = way.sizes.last;
        if (last < 0)
            return std::nullopt;
        if (fitsBox(way.at(0)))
            return 0;
        qint64 k = 0;
        if (way.wrap != 0 && o.font.italic) {
            // Italic lines lean past the width they were broken to, by more or
            // less as the breaks fall, so whether a wrapped text keeps within
            // the box's width does not follow the size. No step fits before the
            // tightest breaking (anywhere) fits the box's height, which does
            // follow the size; from there the steps are measured in turn.
            if (!open)
                k = firstHolding(1, last, guess, [&](qint64 i) {
                    const QFontMetricsF &metrics = faceOf(fontAt(o, way.sizes.size(i))).metrics;
                    const QRectF area(0, 0, qMax(1.0, innerWidth), 1e9);
                    return metrics.boundingRect(area, int(o.alignment) | Qt::TextWrapAnywhere, text).height()
                        <= innerHeight + kTolerance;
                });
            for (k = qMax<qint64>(k, 1); k <= last && !fitsBox(way.at(k)); ++k) {
            }
        } else if (way.wrap == 0 || !(way.at(0).flags & Qt::TextWrapAnywhere)) {
            k = firstHolding(1, last, guess, [&](qint64 i) { return fitsBox(way.at(i)); });
        } else {
            // The word too wide for the box breaks anywhere down to the step
            // where every word fits its line; the text fits in that run first, if at all.
            const qint64 words = firstHolding(1, last, guess,
                                              [&](qint64 i) { return !(way.at(i).flags & Qt::TextWrapAnywhere); });
            if (fitsBox(way.at(words - 1)))
                k = firstHolding(1, words - 1, guess, [&](qint64 i) { return fitsBox(way.at(i)); });
            else
                k = firstHolding(words, last, guess, [&](qint64 i) { return fitsBox(way.at(i)); });
        }
        return k <= last ? std::optional<qint64>(k) : std::nullopt;
    };

    if (isFigure(text)) {
        const double floor = qMin(largest, kMinimumFigurePointSize);
        const Sizes sizes(largest, floor);
        Way oneLine{o, sizes, 0, innerWidth, text, {}};
        if (sizes.last >= 0) {
            const std::optional<qint64> k = firstFitting(oneLine, guessFrom(oneLine.at(0), sizes, false));
            if (k)
                return result(oneLine.at(*k), sizes.size(*k), true);
        }
        const Trial t = measure(o, floor, 0, innerWidth, text);
        return result(t, floor, false);
    }
    // An object drawn to wrap wraps at its own size first; any other stays on its lines.
    const Sizes sizes(largest, smallest);
    const int ownWrap = o.wordWrap ? Qt::TextWordWrap : 0;
    Way own{o, sizes, ownWrap, innerWidth, text, {}};
    std::optional<Trial> oneLine;
    if (sizes.last >= 0) {
        if (o.wordWrap && open) {
            // Grows downwards: only a word wider than the box is left, and it broke anywhere.
            if (fitsBox(own.at(0)))
                return result(own.at(0), largest, true);
        } else {
            const std::optional<qint64> k = firstFitting(own, guessFrom(own.at(0), sizes, o.wordWrap));
            if (k)
                return result(own.at(*k), sizes.size(*k), true);
            if (!o.wordWrap)
                oneLine = own.at(0);
        }
    }
    if (!o.wordWrap && sizes.last >= 0) {
        Way wrapped{o, sizes, Qt::TextWordWrap, innerWidth, text, {}};
        const std::optional<qint64> k = firstFitting(wrapped, guessFrom(*oneLine, sizes, true));
        if (k)
            return result(wrapped.at(*k), sizes.size(*k), true);
    }
    const Trial t = measure(o, smallest, Qt::TextWordWrap, innerWidth, text);
    return result(t, smallest, fitsBox(t));
}

}
