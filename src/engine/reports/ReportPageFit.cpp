/*
 * Shrinks a template page's objects across so they fit between the side margins, then lists what
 * still reaches past the right margin. fitToWidth first finds the right edge of the widest object
 * on any band. If that edge is within the content width, it returns at scale 1 with nothing
 * listed. Otherwise every object's x and width are multiplied by one scale, and the objects still
 * past the margin are collected.
 */
#include "ReportPageFit.h"

namespace ReportPageFit {

namespace {

constexpr double kEpsilon = 0.01; // mm

// True for a text object whose shown text is non-blank and is printed as written: it has a print
// text, or its template text has no '[' and so holds no expression.
bool isLiteral(const ReportObject &o)
{
    return o.type == ReportObjectType::Text && (o.printText || !o.text.contains(QLatin1Char('[')))
        && !o.shownText().trimmed().isEmpty();
}

}

Result fitToWidth(ReportPage &page)
{
    Result result;
    const double width = page.contentWidth();
    double widest = 0;
    for (const ReportBand &band : std::as_const(page.bands))
        for (const ReportObject &o : band.objects)
            widest = qMax(widest, o.x + o.width);
    // A content width of zero or less, or objects that overrun the margin by no more than
    // kEpsilon, leave the page as it is.
    if (width <= 0 || widest <= width + kEpsilon)
        return result;
    // Example: 190 mm between the margins and a widest edge of 277 mm give a scale of about 0.686.
    // A widest edge of 400 mm would give 0.475, so the scale is held at 0.6 and that edge lands at
    // 240 mm, still past the margin.
    result.scale = qMax(kMinimumScale, width / widest);
    for (ReportBand &band : page.bands)
        for (ReportObject &o : band.objects) {
            o.x *= result.scale;
            o.width *= result.scale;
        }
    // What is still past the margin: by the headings of the page header and
    // title, else by the data bands' object names.
    QStringList headings, names;
    for (const ReportBand &band : std::as_const(page.bands))
        for (const ReportObject &o : band.objects) {
            if (o.x + o.width <= width + kEpsilon)
                continue;
            const bool heading = band.kind == ReportBandKind::PageHeader || band.kind == ReportBandKind::ReportTitle
                || band.kind == ReportBandKind::DetailHeader;
            if (heading && isLiteral(o)) {
                const QString text = o.shownText().simplified();
                if (!headings.contains(text))
                    headings << text;
            } else if (band.isDataBand() && !o.name.isEmpty()) {
                names << o.name;
            }
        }
    // Headings are listed once each, whereas object names are listed as met. Any heading outranks
    // every name.
    result.notFitting = headings.isEmpty() ? names : headings;
    return result;
}

}
