#include "GridPrinter.h"
#include "Clock.h"
#include "GridModel.h"
#include "GridTitles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

const double kScreenDpi = 96.0;
const int kMeasuredRows = 5000;     // rows measured for the column widths
const int kMaxCellWidth = 600;      // as on the screen: a long memo is cut
const double kLeastFontScale = 0.6; // 9 pt down to about 5.5 pt

struct Layout
{
    QRect area;
    QFont body, bold, title, small;
    int rowHeight = 0;
    int smallHeight = 0;
    int titleHeight = 0;
    int beforeHeight = 0;
    int afterHeight = 0;
    int headerRows = 1;
    QList<int> columns; // model columns shown
    QList<int> widths;  // device pixels
};

void drawCell(QPainter &p, const QRect &r, const QString &text, int align)
{
    p.drawRect(r);
    const int pad = qMax(2, r.height() / 8);
    const QRect inner = r.adjusted(pad, 0, -pad, 0);
    p.drawText(inner, align, p.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
}

}

GridPrinter::GridPrinter(const GridModel &model, const GridPrintOptions &options)
    : m_model(model)
    , m_options(options)
{
    if (!m_options.date.isValid())
        m_options.date = Clock::get().today();
}

QList<GridPrinter::Page> GridPrinter::paginate(int rows, int firstPageRows, int otherPageRows, int endRowsNeeded)
{
    QList<Page> pages;
    firstPageRows = qMax(1, firstPageRows);
    otherPageRows = qMax(1, otherPageRows);
    int row = 0;
    while (true) {
        const int capacity = pages.isEmpty() ? firstPageRows : otherPageRows;
        const int n = qMin(capacity, rows - row);
        pages.append(Page{row, n});
        row += n;
        if (row >= rows) {
            if (capacity - n < endRowsNeeded)
                pages.append(Page{row, 0});
            break;
        }
    }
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
    // Too wide for the paper: everything smaller, text and columns alike,
    // rather than cut; below a legible size the columns are squeezed.
    const double fontScale = total > l.area.width() ? qMax(kLeastFontScale, l.area.width() / total) : 1.0;
    l.body = QFont(p.font().family());
    l.body.setPointSizeF(9 * fontScale);
    l.bold = l.body;
    l.bold.setBold(true);
    l.title = QFont(p.font().family(), 15, QFont::Bold);
    l.small = QFont(p.font().family(), 8);
    const QFontMetrics bodyMetrics(l.body, printer);
    const QFontMetrics smallMetrics(l.small, printer);
    const QFontMetrics titleMetrics(l.title, printer);
    l.rowHeight = int(bodyMetrics.height() * 1.5);
    l.smallHeight = int(smallMetrics.height() * 1.4);
    l.titleHeight = m_options.title.isEmpty() ? 0 : int(titleMetrics.height() * 1.6);
    const auto textHeight = [&](const QString &text) {
        if (text.isEmpty())
            return 0;
        return bodyMetrics.boundingRect(l.area, Qt::TextWordWrap, text).height() + l.rowHeight / 2;
    };
    l.beforeHeight = textHeight(m_options.textBefore);
    l.afterHeight = textHeight(m_options.textAfter);
    const double scaled = total * fontScale;
    const double scale = fontScale * (scaled > l.area.width() ? l.area.width() / scaled : 1.0);
    for (double w : wanted)
        l.widths.append(int(std::floor(w * scale)));
    const QList<GridTitles::Band> bands = GridTitles::bands(titles);
    l.headerRows = bands.isEmpty() ? 1 : 2;

    const QStringList centerLines =
        m_options.pageHeaderCenter.isEmpty() ? QStringList() : m_options.pageHeaderCenter.split(QLatin1Char('\n'));
    const int top = l.smallHeight * qMax(1, int(centerLines.size()));
    const int bottom = m_options.pageNumbers || !m_options.footerLeft.isEmpty() ? l.smallHeight : 0;
    const int tableHeader = l.headerRows * l.rowHeight;
    const int firstAvailable = l.area.height() - top - bottom - l.titleHeight - l.beforeHeight - tableHeader;
    const int otherAvailable = l.area.height() - top - bottom - tableHeader;
    const int footerRows = m_model.hasFooter() ? 1 : 0;
    const int endRows = footerRows + int(std::ceil(double(l.afterHeight) / l.rowHeight));
    const QList<Page> pages = paginate(m_model.rowCount(), firstAvailable / l.rowHeight,
                                       otherAvailable / l.rowHeight, endRows);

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
        if (page.rowCount > 0 || pageIndex == 0) {
            p.setFont(l.bold);
            int x = 0;
            for (int i = 0; i < l.columns.size(); ++i) {
                const QString title = titles.at(i);
                if (l.headerRows == 2 && title.contains(QLatin1Char('|'))) {
                    drawCell(p, QRect(x, y + l.rowHeight, l.widths.at(i), l.rowHeight), GridTitles::caption(title),
                             Qt::AlignCenter);
                } else {
                    drawCell(p, QRect(x, y, l.widths.at(i), tableHeader), title, Qt::AlignCenter);
                }
                x += l.widths.at(i);
            }
            for (const GridTitles::Band &band : bands) {
                int left = 0;
                for (int i = 0; i < band.first; ++i)
                    left += l.widths.at(i);
                int width = 0;
                for (int i = band.first; i <= band.last; ++i)
                    width += l.widths.at(i);
                drawCell(p, QRect(left, y, width, l.rowHeight), band.text, Qt::AlignCenter);
            }
            y += tableHeader;
        }

        p.setFont(l.body);
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            int x = 0;
            for (int i = 0; i < l.columns.size(); ++i) {
                const QModelIndex index = m_model.index(r, l.columns.at(i));
                QString text = m_model.data(index, Qt::DisplayRole).toString();
                if (m_model.columns().at(l.columns.at(i)).checkBox)
                    text = m_model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√")
                                                                                          : QString();
                const int align = m_model.data(index, Qt::TextAlignmentRole).toInt();
                drawCell(p, QRect(x, y, l.widths.at(i), l.rowHeight), text, align);
                x += l.widths.at(i);
            }
            y += l.rowHeight;
        }

        if (pageIndex == pages.size() - 1) {
            if (footerRows > 0) {
                p.setFont(l.bold);
                int x = 0;
                for (int i = 0; i < l.columns.size();) {
                    const GridColumn &column = m_model.columns().at(l.columns.at(i));
                    const int span = qMax(1, m_model.footerSpan(l.columns.at(i), l.columns));
                    int width = 0;
                    for (int k = i; k < i + span; ++k)
                        width += l.widths.at(k);
                    drawCell(p, QRect(x, y, width, l.rowHeight), m_model.footerText(l.columns.at(i)),
                             int(column.footerAlignment | Qt::AlignVCenter));
                    x += width;
                    i += span;
                }
                y += l.rowHeight;
            }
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
