/*
 * Prints a GridModel's visible columns on a QPrinter as a paged table with page headers, a title,
 * text before and after, a two-row heading where titles are banded, and a footer row. GridPrinter
 * decides column widths from the screen, chooses orientation, and paginates row heights into
 * slices. GridPrintJob does one print: measure fills the layout, fonts, row heights and pages in a
 * fixed order (widths before headings and rows, heights before pagination), then paintPage draws
 * each page from that state. Cells are measured and drawn through GridPrintCell with the same
 * widths and padding, so measured heights match what is painted.
 */
#include "GridPrinter.h"
#include "Clock.h"
#include "GridModel.h"
#include "GridPrintCell.h"
#include "GridTitles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <climits>
#include <cmath>

namespace {

const double kScreenDpi = 96.0;
const int kMeasuredRows = 5000;     // rows measured for the column widths
const int kMaxCellWidth = 600;      // as on the screen: a long memo is cut
const double kLeastFontScale = 0.6; // 9 pt down to about 5.5 pt

struct Layout
{
    QRect area;
    QFont body, bold, title, small, smallestBody, smallestBold;
    // rowMargin is split between above and below the lines: half on top, the rest at the bottom.
    int rowHeight = 0;  // a row of one line
    int rowMargin = 0;  // above and below a cell's lines, together
    int pad = 0;        // left and right of a cell's text
    int smallHeight = 0;
    int titleHeight = 0;
    int beforeHeight = 0;
    int afterHeight = 0;
    int headerRows = 1;
    int bandRowHeight = 0;    // the top row of a two-row heading
    int captionRowHeight = 0; // the row under it (or the one row)
    int footerHeight = 0;
    QList<int> columns; // model columns shown
    QList<int> widths;  // device pixels
};

void drawCell(QPainter &p, const Layout &l, const QRect &r, const QString &text, Qt::Alignment align,
              const QFont &font, const QFont &smallest, Qt::Alignment vertical = Qt::AlignVCenter,
              int visibleTop = INT_MIN, int visibleBottom = INT_MAX)
{
    p.drawRect(r);
    // Top gets rowMargin/2 and bottom the remainder, e.g. 25 pixels gives 12 above and 13 below;
    // paginate's lineOffset uses the same half.
    const QRect inner = r.adjusted(l.pad, l.rowMargin / 2, -l.pad, -(l.rowMargin - l.rowMargin / 2));
    GridPrintCell(text, font, smallest, inner.width(), align, p.device())
        .draw(p, inner, vertical, visibleTop, visibleBottom);
}

int cellHeight(const Layout &l, const QString &text, int width, const QFont &font, const QFont &smallest,
               QPaintDevice *device)
{
    if (text.isEmpty())
        return l.rowHeight;
    // Width minus both pads is the inner width drawCell passes, so the measured lines are the ones
    // drawn.
    const int lines = GridPrintCell(text, font, smallest, width - 2 * l.pad, Qt::AlignLeft, device).height();
    // Never lower than a one-line row, e.g. three lines of 50 plus a margin of 25 give 175.
    return qMax(l.rowHeight, lines + l.rowMargin);
}

// The least width a column is squeezed to: its widest unbroken text (a
// number, a phone number, a code) at the smallest print, so that it stays on
// one line, and room for two characters of any other text.
int leastWidth(const GridModel &model, int column, const QFontMetrics &smallest, int pad)
{
    int widest = smallest.horizontalAdvance(QStringLiteral("国国"));
    const int rows = qMin(model.rowCount(), kMeasuredRows);
    for (int r = 0; r < rows; ++r) {
        const QString text = model.data(model.index(r, column), Qt::DisplayRole).toString();
        // A token longer than this (a long link) wraps rather than take the page.
        if (!text.isEmpty() && text.size() <= 100 && GridPrintCell::isUnbroken(text))
            widest = qMax(widest, smallest.horizontalAdvance(text));
    }
    // Text width plus the padding on both sides plus one pixel.
    return widest + 2 * pad + 1;
}

}

GridPrinter::GridPrinter(const GridModel &model, const GridPrintOptions &options)
    : m_model(model)
    , m_options(options)
{
    // A missing date falls back to today's date from Clock.
    if (!m_options.date.isValid())
        m_options.date = Clock::get().today();
}

QList<GridPrinter::Page> GridPrinter::paginate(const QList<int> &rowHeights, int firstPageHeight,
                                               int otherPageHeight, int endHeight, int lineStep, int lineOffset)
{
    // Clamps keep the arithmetic sound: a step of at least one pixel, an offset inside one step,
    // and other pages at least one line tall so every cut makes progress.
    lineStep = qMax(1, lineStep);
    lineOffset = qBound(0, lineOffset, lineStep - 1);
    otherPageHeight = qMax(lineStep, otherPageHeight);
    // Starts with the first page, which holds the title and text before and so gets
    // firstPageHeight.
    QList<Page> pages(1);
    int room = qMax(0, firstPageHeight);
    auto nextPage = [&] {
        pages.append(Page());
        room = otherPageHeight;
    };
    for (int row = 0; row < rowHeights.size(); ++row) {
        const int height = qMax(1, rowHeights.at(row));
        int from = 0;
        while (from < height) {
            const int left = height - from;
            // The rest of the row fits: it ends here and the loop moves to the next row.
            if (left <= room) {
                pages.last().append(Slice{row, from, left});
                room -= left;
                break;
            }
            // A row that would fit on an empty page is not split: it moves to a fresh page
            // instead.
            if (!pages.last().isEmpty() && left <= otherPageHeight) {
                nextPage();
                continue;
            }
            // Taller than what an empty page holds: as many whole lines as fit
            // here (cut between two lines), the rest on the next pages.
            int part = room - (((from + room - lineOffset) % lineStep) + lineStep) % lineStep;
            // Not even one line fits on a page that already has rows: go to the next page.
            if (part <= 0 && !pages.last().isEmpty()) {
                nextPage();
                continue;
            }
            if (part <= 0)
                part = lineStep; // a page lower than one line
            part = qMin(part, left);
            pages.last().append(Slice{row, from, part});
            from += part;
            // A part forced to one step may exceed the room, so room is kept from going negative.
            room = qMax(0, room - part);
            if (from < height)
                nextPage();
        }
    }
    // The footer row and text after are not split off: they go to a new last page when the room
    // left is too small, except when the only page is still empty.
    if (room < endHeight && !(pages.size() == 1 && pages.last().isEmpty()))
        nextPage();
    return pages;
}

int GridPrinter::screenWidth(int c) const
{
    // A width the user dragged is taken as it is.
    const GridColumn &column = m_model.columns().at(c);
    if (column.widthByUser)
        return column.width;
    int content = m_model.titleAndFooterWidth(c);
    const int rows = qMin(m_model.rowCount(), kMeasuredRows);
    // Each cell counts at most kMaxCellWidth, over at most kMeasuredRows rows.
    for (int r = 0; r < rows; ++r)
        content = qMax(content, qMin(kMaxCellWidth, m_model.cellWidth(r, c)));
    return qMax(column.width, content);
}

QPageLayout::Orientation GridPrinter::orientationFor(const QPrinter &printer) const
{
    int total = 0;
    for (int c = 0; c < m_model.columnCount(); ++c)
        if (m_model.columns().at(c).visible && m_model.columns().at(c).width > 0)
            total += screenWidth(c);
    QPageLayout portrait = printer.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    // Portrait paint width in screen pixels, e.g. 7.5 inches gives 720.
    const double width = portrait.paintRect(QPageLayout::Inch).width() * kScreenDpi;
    // Landscape only when the columns would not fit portrait even at the least font scale: 1300
    // screen pixels times 0.6 is 780, over 720.
    return total * kLeastFontScale > width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

namespace {

// One print of a grid: measured once (fonts, column widths, the heading, row
// and footer heights, the pages), then painted a page at a time.
class GridPrintJob
{
public:
    GridPrintJob(const GridModel &model, const GridPrintOptions &options, QPrinter *printer, const QString &family)
        : m_model(model)
        , m_options(options)
        , m_printer(printer)
        , m_family(family)
    {
    }

    // shown: the model columns printed, each with its width on the screen.
    void measure(const QList<std::pair<int, int>> &shown)
    {
        // Paint rectangle in device pixels at the printer's resolution; everything later is laid
        // out from its origin.
        const QRectF paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        m_layout.area = QRect(0, 0, int(paint.width()), int(paint.height()));
        const QList<double> wanted = wantedWidths(shown);
        double total = 0;
        for (double w : wanted)
            total += w;
        // Too wide for the paper: everything smaller, text and columns alike.
        const double fontScale = total > m_layout.area.width() ? qMax(kLeastFontScale, m_layout.area.width() / total)
                                                               : 1.0;
        chooseFonts(fontScale);
        for (double w : wanted)
            m_layout.widths.append(int(std::floor(w * fontScale)));
        // Widths must be final here: headings, rows and footer heights all depend on them.
        narrowColumns();
        measureHeadings();
        measureRows();
        measureFooter();
        // Last, since the pages need the heading, row and footer heights.
        paginateRows();
    }

    int pageCount() const { return int(m_pages.size()); }

    void paintPage(QPainter &p, int pageIndex) const
    {
        const Page &page = m_pages.at(pageIndex);
        int y = paintPageTop(p, pageIndex);
        // Headings go on every page with rows and on the first page; a last page holding only the
        // footer and text after has none.
        if (!page.isEmpty() || pageIndex == 0)
            y = paintHeadings(p, y);
        for (const Slice &slice : page)
            y = paintSlice(p, slice, y);
        if (pageIndex == pageCount() - 1)
            paintEnd(p, y);
        paintPageFoot(p, pageIndex);
    }

private:
    using Page = GridPrinter::Page;
    using Slice = GridPrinter::Slice;
    struct FooterCell {
        int first, span, width;
    };

    // ------------------------------------------------ measuring

    // Columns as wide as their content needs on the screen (a width the user
    // dragged stands), and sums printed whole.
    QList<double> wantedWidths(const QList<std::pair<int, int>> &shown)
    {
        // Screen pixels to printer pixels at the printer's resolution.
        const double toPrinter = m_printer->resolution() / kScreenDpi;
        const QFontMetrics plainBold(QFont(m_family, 9, QFont::Bold), m_printer);
        QList<double> wanted;
        for (const auto &[c, screen] : shown) {
            const GridColumn &column = m_model.columns().at(c);
            m_layout.columns.append(c);
            m_titles.append(column.title);
            double w = screen * toPrinter;
            if (column.footerKind == GridFooterKind::Sum)
                w = qMax(w, double(plainBold.horizontalAdvance(m_model.footerText(c))) * 1.15);
            wanted.append(w);
        }
        return wanted;
    }

    void chooseFonts(double fontScale)
    {
        m_layout.body = QFont(m_family);
        m_layout.body.setPointSizeF(9 * fontScale);
        m_layout.bold = m_layout.body;
        m_layout.bold.setBold(true);
        m_layout.smallestBody = m_layout.body;
        m_layout.smallestBody.setPointSizeF(9 * kLeastFontScale);
        m_layout.smallestBold = m_layout.smallestBody;
        m_layout.smallestBold.setBold(true);
        m_layout.title = QFont(m_family, 15, QFont::Bold);
        m_layout.small = QFont(m_family, 8);
        const QFontMetrics bodyMetrics(m_layout.body, m_printer);
        const QFontMetrics smallMetrics(m_layout.small, m_printer);
        const QFontMetrics titleMetrics(m_layout.title, m_printer);
        // The line step GridPrintCell uses for the body font, so row heights and page cuts count
        // in the same unit.
        m_bodyLine = GridPrintCell(QString(), m_layout.body, m_layout.body, 1, Qt::AlignLeft, m_printer).lineStep();
        // E.g. a line of 50 gives a row of 75, a margin of 25 and a pad of 9.
        m_layout.rowHeight = int(m_bodyLine * 1.5);
        m_layout.rowMargin = m_layout.rowHeight - m_bodyLine;
        m_layout.pad = qMax(2, m_layout.rowHeight / 8);
        m_layout.smallHeight = int(smallMetrics.height() * 1.4);
        m_layout.titleHeight = m_options.title.isEmpty() ? 0 : int(titleMetrics.height() * 1.6);
        const auto textHeight = [&](const QString &text) {
            if (text.isEmpty())
                return 0;
            // Height of the text wrapped to the page width, plus half a row of space.
            return bodyMetrics.boundingRect(m_layout.area, Qt::TextWordWrap, text).height() + m_layout.rowHeight / 2;
        };
        m_layout.beforeHeight = textHeight(m_options.textBefore);
        m_layout.afterHeight = textHeight(m_options.textAfter);
    }

    // Below a legible size the columns are narrowed, those of words first
    // (their rows grow), never an unbroken text's column below that text.
    void narrowColumns()
    {
        int scaled = 0;
        for (int w : m_layout.widths)
            scaled += w;
        // Already fits after the font scaling: no narrowing.
        if (scaled <= m_layout.area.width())
            return;
        const QFontMetrics smallestMetrics(m_layout.smallestBody, m_printer);
        QList<int> least;
        double slack = 0;
        double leastTotal = 0;
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            // A column is never made wider than it already is.
            least.append(qMin(m_layout.widths.at(i),
                              leastWidth(m_model, m_layout.columns.at(i), smallestMetrics, m_layout.pad)));
            slack += m_layout.widths.at(i) - least.at(i);
            leastTotal += least.at(i);
        }
        // Each column gives up its share of the slack: widths 1000 and 2000 with least 400 and
        // 1900 have slack 700; over 600 takes 514 from the first and 85 from the second, leaving
        // 485 and 1914.
        const double over = scaled - m_layout.area.width();
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            if (slack >= over)
                m_layout.widths[i] = int(
                    std::floor(m_layout.widths.at(i) - (m_layout.widths.at(i) - least.at(i)) * over / slack));
            else // even the unbroken texts cannot keep their line: all alike
                m_layout.widths[i] = int(std::floor(least.at(i) * m_layout.area.width() / leastTotal));
        }
    }

    int spanWidth(int first, int last) const
    {
        int width = 0;
        // Inclusive range; an empty range such as (0, -1) gives 0, the left edge.
        for (int i = first; i <= last; ++i)
            width += m_layout.widths.at(i);
        return width;
    }

    // Heading rows as tall as their titles need.
    void measureHeadings()
    {
        m_bands = GridTitles::bands(m_titles);
        // A second heading row only when GridTitles finds bands.
        m_layout.headerRows = m_bands.isEmpty() ? 1 : 2;
        m_layout.bandRowHeight = m_layout.headerRows == 2 ? m_layout.rowHeight : 0;
        m_layout.captionRowHeight = m_layout.rowHeight;
        for (const GridTitles::Band &band : m_bands)
            m_layout.bandRowHeight = qMax(m_layout.bandRowHeight,
                                          cellHeight(m_layout, band.text, spanWidth(band.first, band.last),
                                                     m_layout.bold, m_layout.smallestBold, m_printer));
        int wholeHeading = 0;
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            const QString title = m_titles.at(i);
            // Only titles containing '|' sit under a band in the lower row; the others span both
            // rows.
            if (m_layout.headerRows == 2 && title.contains(QLatin1Char('|')))
                m_layout.captionRowHeight = qMax(m_layout.captionRowHeight,
                                                 cellHeight(m_layout, GridTitles::caption(title), m_layout.widths.at(i),
                                                            m_layout.bold, m_layout.smallestBold, m_printer));
            else
                wholeHeading = qMax(wholeHeading,
                                    cellHeight(m_layout, title, m_layout.widths.at(i), m_layout.bold,
                                               m_layout.smallestBold, m_printer));
        }
        // The lower row grows so the two rows together hold the tallest whole title, e.g. band row
        // 75 and a title needing 200 make it 125.
        m_layout.captionRowHeight = qMax(m_layout.captionRowHeight, wholeHeading - m_layout.bandRowHeight);
        m_tableHeader = m_layout.bandRowHeight + m_layout.captionRowHeight;
    }

    QString cellText(int row, int column) const
    {
        const QModelIndex index = m_model.index(row, column);
        const GridColumn &c = m_model.columns().at(column);
        if (c.checkBox)
            return m_model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
        // The raw value with the column's format, through gridPrintedCell rather than the shown
        // text.
        return gridPrintedCell(m_model.data(index, Qt::EditRole), c.displayFormat);
    }

    // Every row as tall as its tallest cell.
    void measureRows()
    {
        m_rowHeights.reserve(m_model.rowCount());
        for (int r = 0; r < m_model.rowCount(); ++r) {
            int height = m_layout.rowHeight;
            for (int i = 0; i < m_layout.columns.size(); ++i)
                height = qMax(height,
                              cellHeight(m_layout, cellText(r, m_layout.columns.at(i)), m_layout.widths.at(i),
                                         m_layout.body, m_layout.smallestBody, m_printer));
            m_rowHeights.append(height);
        }
    }

    // The footer row: a text runs on over the columns without a footer.
    void measureFooter()
    {
        m_footerRows = m_model.hasFooter() ? 1 : 0;
        if (m_footerRows == 0)
            return;
        m_layout.footerHeight = m_layout.rowHeight;
        for (int i = 0; i < m_layout.columns.size();) {
            // Span comes from the model in the printed display order; at least 1 so the loop
            // always advances.
            const int span = qMax(1, m_model.footerSpan(m_layout.columns.at(i), m_layout.columns));
            // The span is clipped at the last printed column.
            const int width = spanWidth(i, qMin(int(m_layout.columns.size()) - 1, i + span - 1));
            m_footerCells.append(FooterCell{i, span, width});
            m_layout.footerHeight = qMax(m_layout.footerHeight,
                                         cellHeight(m_layout, m_model.footerText(m_layout.columns.at(i)), width,
                                                    m_layout.bold, m_layout.smallestBold, m_printer));
            i += span;
        }
    }

    void paginateRows()
    {
        m_centerLines = m_options.pageHeaderCenter.isEmpty() ? QStringList()
                                                             : m_options.pageHeaderCenter.split(QLatin1Char('\n'));
        // One small line per centre line, at least one for the page header and date.
        m_top = m_layout.smallHeight * qMax(1, int(m_centerLines.size()));
        // The bottom line is reserved only when something is printed there.
        const int bottom = m_options.pageNumbers || !m_options.footerLeft.isEmpty() ? m_layout.smallHeight : 0;
        const int firstAvailable = m_layout.area.height() - m_top - bottom - m_layout.titleHeight
            - m_layout.beforeHeight - m_tableHeader;
        const int otherAvailable = m_layout.area.height() - m_top - bottom - m_tableHeader;
        // Footer row plus the text after with its half-row gap, as paintEnd places them.
        const int endHeight = m_footerRows * m_layout.footerHeight
            + (m_layout.afterHeight > 0 ? m_layout.afterHeight + m_layout.rowHeight / 2 : 0);
        // The offset of a cell's first line below the row top, so page cuts fall between lines.
        m_pages = GridPrinter::paginate(m_rowHeights, firstAvailable, otherAvailable, endHeight, m_bodyLine,
                                        m_layout.rowMargin / 2);
    }

    // ------------------------------------------------ painting one page

    // The small texts at the top, and the title and the text before the rows on
    // the first page; returns where the table starts.
    int paintPageTop(QPainter &p, int pageIndex) const
    {
        p.setPen(Qt::black);
        p.setFont(m_layout.small);
        p.drawText(QRect(0, 0, m_layout.area.width(), m_layout.smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   m_options.pageHeader);
        if (m_options.dateAtTop)
            p.drawText(QRect(0, 0, m_layout.area.width(), m_layout.smallHeight), Qt::AlignRight | Qt::AlignVCenter,
                       m_options.date.toString(QStringLiteral("yyyy-MM-dd")));
        for (int i = 0; i < m_centerLines.size(); ++i)
            p.drawText(QRect(0, i * m_layout.smallHeight, m_layout.area.width(), m_layout.smallHeight),
                       Qt::AlignHCenter | Qt::AlignVCenter, m_centerLines.at(i));
        int y = m_top;
        if (pageIndex == 0) {
            p.setFont(m_layout.title);
            p.drawText(QRect(0, y, m_layout.area.width(), m_layout.titleHeight), Qt::AlignCenter, m_options.title);
            y += m_layout.titleHeight;
            p.setFont(m_layout.body);
            p.drawText(QRect(0, y, m_layout.area.width(), m_layout.beforeHeight),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_options.textBefore);
            y += m_layout.beforeHeight;
        }
        return y;
    }

    // Column titles, with band cells over the banded ones.
    int paintHeadings(QPainter &p, int y) const
    {
        int x = 0;
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            const QString title = m_titles.at(i);
            if (m_layout.headerRows == 2 && title.contains(QLatin1Char('|')))
                drawCell(p, m_layout,
                         QRect(x, y + m_layout.bandRowHeight, m_layout.widths.at(i), m_layout.captionRowHeight),
                         GridTitles::caption(title), Qt::AlignHCenter, m_layout.bold, m_layout.smallestBold);
            else
                drawCell(p, m_layout, QRect(x, y, m_layout.widths.at(i), m_tableHeader), title, Qt::AlignHCenter,
                         m_layout.bold, m_layout.smallestBold);
            x += m_layout.widths.at(i);
        }
        for (const GridTitles::Band &band : m_bands)
            drawCell(p, m_layout,
                     QRect(spanWidth(0, band.first - 1), y, spanWidth(band.first, band.last), m_layout.bandRowHeight),
                     band.text, Qt::AlignHCenter, m_layout.bold, m_layout.smallestBold);
        return y + m_tableHeader;
    }

    // A row, or the part of it on this page: a row that goes on over pages
    // draws its cells from their tops, each page the lines that fall on it.
    int paintSlice(QPainter &p, const Slice &slice, int y) const
    {
        const int rowHeight = m_rowHeights.at(slice.row);
        const bool split = slice.height < rowHeight;
        // The row is placed as if whole, its top above the page by the part already printed; the
        // clip and visible range show only this slice.
        const int rowTop = y - slice.from;
        p.save();
        // One extra pixel so the bottom border of the slice is kept.
        p.setClipRect(QRect(0, y, m_layout.area.width() + 1, slice.height + 1)); // with the border under it
        int x = 0;
        for (int i = 0; i < m_layout.columns.size(); ++i) {
            const int column = m_layout.columns.at(i);
            const Qt::Alignment align = Qt::Alignment(
                m_model.data(m_model.index(slice.row, column), Qt::TextAlignmentRole).toInt());
            if (split)
                p.drawRect(QRect(x, y, m_layout.widths.at(i), slice.height)); // a border where the page cuts it
            drawCell(p, m_layout, QRect(x, rowTop, m_layout.widths.at(i), rowHeight), cellText(slice.row, column),
                     align & Qt::AlignHorizontal_Mask, m_layout.body, m_layout.smallestBody,
                     split ? Qt::AlignTop : Qt::AlignVCenter, y, y + slice.height);
            x += m_layout.widths.at(i);
        }
        p.restore();
        return y + slice.height;
    }

    // The footer row and the text after the rows, on the last page.
    void paintEnd(QPainter &p, int y) const
    {
        for (const FooterCell &cell : m_footerCells) {
            const GridColumn &column = m_model.columns().at(m_layout.columns.at(cell.first));
            // Each footer cell starts at the width of the columns before it and spans the width
            // measured in measureFooter.
            drawCell(p, m_layout, QRect(spanWidth(0, cell.first - 1), y, cell.width, m_layout.footerHeight),
                     m_model.footerText(m_layout.columns.at(cell.first)),
                     column.footerAlignment & Qt::AlignHorizontal_Mask, m_layout.bold, m_layout.smallestBold);
        }
        y += m_footerRows * m_layout.footerHeight;
        p.setFont(m_layout.body);
        // Half a row below the footer row, matching the gap counted in paginateRows.
        p.drawText(QRect(0, y + m_layout.rowHeight / 2, m_layout.area.width(), m_layout.afterHeight),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_options.textAfter);
    }

    // The small texts at the bottom: footerLeft and the page numbers.
    void paintPageFoot(QPainter &p, int pageIndex) const
    {
        const QRect foot(0, m_layout.area.height() - m_layout.smallHeight, m_layout.area.width(), m_layout.smallHeight);
        p.setFont(m_layout.small);
        if (!m_options.footerLeft.isEmpty())
            p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_options.footerLeft);
        // Page numbers as n/total on the right, otherwise centred in a longer form.
        if (m_options.pageNumbers && m_options.pageNumbersRight)
            p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1/%2").arg(pageIndex + 1).arg(pageCount()));
        else if (m_options.pageNumbers)
            p.drawText(foot, Qt::AlignCenter,
                       QStringLiteral("第 %1 页 / 共 %2 页").arg(pageIndex + 1).arg(pageCount()));
    }

    const GridModel &m_model;
    const GridPrintOptions &m_options;
    QPrinter *m_printer;
    QString m_family;
    Layout m_layout;
    QStringList m_titles; // of the columns shown
    QList<GridTitles::Band> m_bands;
    int m_bodyLine = 0; // a line of body text
    int m_tableHeader = 0;
    QList<int> m_rowHeights;
    int m_footerRows = 0;
    QList<FooterCell> m_footerCells;
    QStringList m_centerLines;
    int m_top = 0; // the small texts at the top of every page
    QList<Page> m_pages;
};

}

bool GridPrinter::print(QPrinter *printer) const
{
    QPainter p;
    // Nothing is measured or printed when the printer cannot be opened.
    if (!p.begin(printer))
        return false;
    QList<std::pair<int, int>> shown;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const GridColumn &column = m_model.columns().at(c);
        // Hidden columns and columns of zero width are left out, as in orientationFor.
        if (column.visible && column.width > 0)
            shown.append({c, screenWidth(c)});
    }
    // The print uses the painter's default font family.
    GridPrintJob job(m_model, m_options, printer, p.font().family());
    job.measure(shown);
    for (int page = 0; page < job.pageCount(); ++page) {
        // A new page before every page but the first, so no blank page is left at the end.
        if (page > 0)
            printer->newPage();
        job.paintPage(p, page);
    }
    p.end();
    return true;
}
