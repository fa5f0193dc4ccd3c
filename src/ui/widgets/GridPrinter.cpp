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
    const QRect inner = r.adjusted(l.pad, l.rowMargin / 2, -l.pad, -(l.rowMargin - l.rowMargin / 2));
    GridPrintCell(text, font, smallest, inner.width(), align, p.device())
        .draw(p, inner, vertical, visibleTop, visibleBottom);
}

int cellHeight(const Layout &l, const QString &text, int width, const QFont &font, const QFont &smallest,
               QPaintDevice *device)
{
    if (text.isEmpty())
        return l.rowHeight;
    const int lines = GridPrintCell(text, font, smallest, width - 2 * l.pad, Qt::AlignLeft, device).height();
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
    return widest + 2 * pad + 1;
}

}

GridPrinter::GridPrinter(const GridModel &model, const GridPrintOptions &options)
    : m_model(model)
    , m_options(options)
{
    if (!m_options.date.isValid())
        m_options.date = Clock::get().today();
}

QList<GridPrinter::Page> GridPrinter::paginate(const QList<int> &rowHeights, int firstPageHeight,
                                               int otherPageHeight, int endHeight, int lineStep, int lineOffset)
{
    lineStep = qMax(1, lineStep);
    lineOffset = qBound(0, lineOffset, lineStep - 1);
    otherPageHeight = qMax(lineStep, otherPageHeight);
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
            if (left <= room) {
                pages.last().append(Slice{row, from, left});
                room -= left;
                break;
            }
            if (!pages.last().isEmpty() && left <= otherPageHeight) {
                nextPage();
                continue;
            }
            // Taller than what an empty page holds: as many whole lines as fit
            // here (cut between two lines), the rest on the next pages.
            int part = room - (((from + room - lineOffset) % lineStep) + lineStep) % lineStep;
            if (part <= 0 && !pages.last().isEmpty()) {
                nextPage();
                continue;
            }
            if (part <= 0)
                part = lineStep; // a page lower than one line
            part = qMin(part, left);
            pages.last().append(Slice{row, from, part});
            from += part;
            room = qMax(0, room - part);
            if (from < height)
                nextPage();
        }
    }
    if (room < endHeight && !(pages.size() == 1 && pages.last().isEmpty()))
        nextPage();
    return pages;
}

int GridPrinter::screenWidth(int c) const
{
    const GridColumn &column = m_model.columns().at(c);
    if (column.widthByUser)
        return column.width;
    int content = m_model.titleAndFooterWidth(c);
    const int rows = qMin(m_model.rowCount(), kMeasuredRows);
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
    const double width = portrait.paintRect(QPageLayout::Inch).width() * kScreenDpi;
    return total * kLeastFontScale > width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool GridPrinter::print(QPrinter *printer) const
{
    QPainter p;
    if (!p.begin(printer))
        return false;

    Layout l;
    const QRectF paint = printer->pageLayout().paintRectPixels(printer->resolution());
    l.area = QRect(0, 0, int(paint.width()), int(paint.height()));
    const double toPrinter = printer->resolution() / kScreenDpi;

    // Columns as wide as their content needs on the screen (a width the user
    // dragged stands), and sums printed whole.
    QStringList titles;
    QList<double> wanted;
    double total = 0;
    const QFontMetrics plainBold(QFont(p.font().family(), 9, QFont::Bold), printer);
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const GridColumn &column = m_model.columns().at(c);
        if (!column.visible || column.width <= 0)
            continue;
        l.columns.append(c);
        titles.append(column.title);
        const int screen = screenWidth(c);
        double w = screen * toPrinter;
        if (column.footerKind == GridFooterKind::Sum)
            w = qMax(w, double(plainBold.horizontalAdvance(m_model.footerText(c))) * 1.15);
        wanted.append(w);
        total += w;
    }
    // Too wide for the paper: everything smaller, text and columns alike;
    // below a legible size the columns are narrowed, those of words first
    // (their rows grow), never an unbroken text's column below that text.
    const double fontScale = total > l.area.width() ? qMax(kLeastFontScale, l.area.width() / total) : 1.0;
    l.body = QFont(p.font().family());
    l.body.setPointSizeF(9 * fontScale);
    l.bold = l.body;
    l.bold.setBold(true);
    l.smallestBody = l.body;
    l.smallestBody.setPointSizeF(9 * kLeastFontScale);
    l.smallestBold = l.smallestBody;
    l.smallestBold.setBold(true);
    l.title = QFont(p.font().family(), 15, QFont::Bold);
    l.small = QFont(p.font().family(), 8);
    const QFontMetrics bodyMetrics(l.body, printer);
    const QFontMetrics smallMetrics(l.small, printer);
    const QFontMetrics titleMetrics(l.title, printer);
    const int bodyLine = GridPrintCell(QString(), l.body, l.body, 1, Qt::AlignLeft, printer).lineStep();
    l.rowHeight = int(bodyLine * 1.5);
    l.rowMargin = l.rowHeight - bodyLine;
    l.pad = qMax(2, l.rowHeight / 8);
    l.smallHeight = int(smallMetrics.height() * 1.4);
    l.titleHeight = m_options.title.isEmpty() ? 0 : int(titleMetrics.height() * 1.6);
    const auto textHeight = [&](const QString &text) {
        if (text.isEmpty())
            return 0;
        return bodyMetrics.boundingRect(l.area, Qt::TextWordWrap, text).height() + l.rowHeight / 2;
    };
    l.beforeHeight = textHeight(m_options.textBefore);
    l.afterHeight = textHeight(m_options.textAfter);
    for (double w : wanted)
        l.widths.append(int(std::floor(w * fontScale)));
    int scaled = 0;
    for (int w : l.widths)
        scaled += w;
    if (scaled > l.area.width()) {
        const QFontMetrics smallestMetrics(l.smallestBody, printer);
        QList<int> least;
        double slack = 0;
        double leastTotal = 0;
        for (int i = 0; i < l.columns.size(); ++i) {
            least.append(qMin(l.widths.at(i), leastWidth(m_model, l.columns.at(i), smallestMetrics, l.pad)));
            slack += l.widths.at(i) - least.at(i);
            leastTotal += least.at(i);
        }
        const double over = scaled - l.area.width();
        for (int i = 0; i < l.columns.size(); ++i) {
            if (slack >= over)
                l.widths[i] = int(std::floor(l.widths.at(i) - (l.widths.at(i) - least.at(i)) * over / slack));
            else // even the unbroken texts cannot keep their line: all alike
                l.widths[i] = int(std::floor(least.at(i) * l.area.width() / leastTotal));
        }
    }
    const QList<GridTitles::Band> bands = GridTitles::bands(titles);
    l.headerRows = bands.isEmpty() ? 1 : 2;

    // Heading rows as tall as their titles need.
    l.bandRowHeight = l.headerRows == 2 ? l.rowHeight : 0;
    l.captionRowHeight = l.rowHeight;
    const auto spanWidth = [&](int first, int last) {
        int width = 0;
        for (int i = first; i <= last; ++i)
            width += l.widths.at(i);
        return width;
    };
    for (const GridTitles::Band &band : bands)
        l.bandRowHeight = qMax(l.bandRowHeight, cellHeight(l, band.text, spanWidth(band.first, band.last), l.bold,
                                                           l.smallestBold, printer));
    int wholeHeading = 0;
    for (int i = 0; i < l.columns.size(); ++i) {
        const QString title = titles.at(i);
        if (l.headerRows == 2 && title.contains(QLatin1Char('|')))
            l.captionRowHeight = qMax(l.captionRowHeight, cellHeight(l, GridTitles::caption(title), l.widths.at(i),
                                                                     l.bold, l.smallestBold, printer));
        else
            wholeHeading = qMax(wholeHeading, cellHeight(l, title, l.widths.at(i), l.bold, l.smallestBold, printer));
    }
    l.captionRowHeight = qMax(l.captionRowHeight, wholeHeading - l.bandRowHeight);
    const int tableHeader = l.bandRowHeight + l.captionRowHeight;

    // Every row as tall as its tallest cell.
    const auto cellText = [&](int row, int column) {
        const QModelIndex index = m_model.index(row, column);
        const GridColumn &c = m_model.columns().at(column);
        if (c.checkBox)
            return m_model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√") : QString();
        return gridPrintedCell(m_model.data(index, Qt::EditRole), c.displayFormat);
    };
    QList<int> rowHeights;
    rowHeights.reserve(m_model.rowCount());
    for (int r = 0; r < m_model.rowCount(); ++r) {
        int height = l.rowHeight;
        for (int i = 0; i < l.columns.size(); ++i)
            height = qMax(height, cellHeight(l, cellText(r, l.columns.at(i)), l.widths.at(i), l.body, l.smallestBody,
                                             printer));
        rowHeights.append(height);
    }
    // The footer row: a text runs on over the columns without a footer.
    struct FooterCell
    {
        int first, span, width;
    };
    QList<FooterCell> footerCells;
    const int footerRows = m_model.hasFooter() ? 1 : 0;
    if (footerRows > 0) {
        l.footerHeight = l.rowHeight;
        for (int i = 0; i < l.columns.size();) {
            const int span = qMax(1, m_model.footerSpan(l.columns.at(i), l.columns));
            const int width = spanWidth(i, qMin(int(l.columns.size()) - 1, i + span - 1));
            footerCells.append(FooterCell{i, span, width});
            l.footerHeight = qMax(l.footerHeight, cellHeight(l, m_model.footerText(l.columns.at(i)), width, l.bold,
                                                             l.smallestBold, printer));
            i += span;
        }
    }

    const QStringList centerLines =
        m_options.pageHeaderCenter.isEmpty() ? QStringList() : m_options.pageHeaderCenter.split(QLatin1Char('\n'));
    const int top = l.smallHeight * qMax(1, int(centerLines.size()));
    const int bottom = m_options.pageNumbers || !m_options.footerLeft.isEmpty() ? l.smallHeight : 0;
    const int firstAvailable = l.area.height() - top - bottom - l.titleHeight - l.beforeHeight - tableHeader;
    const int otherAvailable = l.area.height() - top - bottom - tableHeader;
    const int endHeight = footerRows * l.footerHeight + (l.afterHeight > 0 ? l.afterHeight + l.rowHeight / 2 : 0);
    const QList<Page> pages =
        paginate(rowHeights, firstAvailable, otherAvailable, endHeight, bodyLine, l.rowMargin / 2);

    const QString dateText = m_options.date.toString(QStringLiteral("yyyy-MM-dd"));
    for (int pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        if (pageIndex > 0)
            printer->newPage();
        const Page &page = pages.at(pageIndex);
        int y = 0;
        p.setPen(Qt::black);
        p.setFont(l.small);
        p.drawText(QRect(0, 0, l.area.width(), l.smallHeight), Qt::AlignLeft | Qt::AlignVCenter, m_options.pageHeader);
        if (m_options.dateAtTop)
            p.drawText(QRect(0, 0, l.area.width(), l.smallHeight), Qt::AlignRight | Qt::AlignVCenter, dateText);
        for (int i = 0; i < centerLines.size(); ++i)
            p.drawText(QRect(0, i * l.smallHeight, l.area.width(), l.smallHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                       centerLines.at(i));
        y += top;
        if (pageIndex == 0) {
            p.setFont(l.title);
            p.drawText(QRect(0, y, l.area.width(), l.titleHeight), Qt::AlignCenter, m_options.title);
            y += l.titleHeight;
            p.setFont(l.body);
            p.drawText(QRect(0, y, l.area.width(), l.beforeHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                       m_options.textBefore);
            y += l.beforeHeight;
        }

        // Column titles, with band cells over the banded ones.
        if (!page.isEmpty() || pageIndex == 0) {
            int x = 0;
            for (int i = 0; i < l.columns.size(); ++i) {
                const QString title = titles.at(i);
                if (l.headerRows == 2 && title.contains(QLatin1Char('|')))
                    drawCell(p, l, QRect(x, y + l.bandRowHeight, l.widths.at(i), l.captionRowHeight),
                             GridTitles::caption(title), Qt::AlignHCenter, l.bold, l.smallestBold);
                else
                    drawCell(p, l, QRect(x, y, l.widths.at(i), tableHeader), title, Qt::AlignHCenter, l.bold,
                             l.smallestBold);
                x += l.widths.at(i);
            }
            for (const GridTitles::Band &band : bands)
                drawCell(p, l, QRect(spanWidth(0, band.first - 1), y, spanWidth(band.first, band.last), l.bandRowHeight),
                         band.text, Qt::AlignHCenter, l.bold, l.smallestBold);
            y += tableHeader;
        }

        for (const Slice &slice : page) {
            // A row that goes on over pages: its cells from their tops, each
            // page drawing the lines that fall on it.
            const int rowHeight = rowHeights.at(slice.row);
            const bool split = slice.height < rowHeight;
            const int rowTop = y - slice.from;
            p.save();
            p.setClipRect(QRect(0, y, l.area.width() + 1, slice.height + 1)); // with the border under it
            int x = 0;
            for (int i = 0; i < l.columns.size(); ++i) {
                const int column = l.columns.at(i);
                const Qt::Alignment align =
                    Qt::Alignment(m_model.data(m_model.index(slice.row, column), Qt::TextAlignmentRole).toInt());
                if (split)
                    p.drawRect(QRect(x, y, l.widths.at(i), slice.height)); // a border where the page cuts it
                drawCell(p, l, QRect(x, rowTop, l.widths.at(i), rowHeight), cellText(slice.row, column),
                         align & Qt::AlignHorizontal_Mask, l.body, l.smallestBody,
                         split ? Qt::AlignTop : Qt::AlignVCenter, y, y + slice.height);
                x += l.widths.at(i);
            }
            p.restore();
            y += slice.height;
        }

        if (pageIndex == pages.size() - 1) {
            for (const FooterCell &cell : footerCells) {
                const GridColumn &column = m_model.columns().at(l.columns.at(cell.first));
                drawCell(p, l, QRect(spanWidth(0, cell.first - 1), y, cell.width, l.footerHeight),
                         m_model.footerText(l.columns.at(cell.first)), column.footerAlignment & Qt::AlignHorizontal_Mask,
                         l.bold, l.smallestBold);
            }
            y += footerRows * l.footerHeight;
            p.setFont(l.body);
            p.drawText(QRect(0, y + l.rowHeight / 2, l.area.width(), l.afterHeight),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_options.textAfter);
        }

        const QRect foot(0, l.area.height() - l.smallHeight, l.area.width(), l.smallHeight);
        p.setFont(l.small);
        if (!m_options.footerLeft.isEmpty())
            p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_options.footerLeft);
        if (m_options.pageNumbers && m_options.pageNumbersRight)
            p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1/%2").arg(pageIndex + 1).arg(pages.size()));
        else if (m_options.pageNumbers)
            p.drawText(foot, Qt::AlignCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(pageIndex + 1).arg(pages.size()));
    }
    p.end();
    return true;
}
