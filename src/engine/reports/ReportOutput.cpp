#include "ReportOutput.h"

#include "ReportPainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace ReportOutput {

QPageLayout pageLayout(const PreparedPage &page)
{
    const QPageSize size(page.paperSize, QPageSize::Millimeter, page.paperName, QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}


bool writePdf(const PreparedReport &report, const QString &path, QString *error, int fromPage, int toPage)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("PDF 文件 %1 没有保存：%2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    if (toPage <= 0 || toPage > report.pageCount())
        toPage = report.pageCount();
    fromPage = qMax(1, fromPage);
    if (fromPage > toPage)
        return fail(QStringLiteral("没有可输出的页"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Kavanto"));
        writer.setPageLayout(pageLayout(report.pages.at(fromPage - 1)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("无法开始写入"));
        }
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int p = fromPage; p <= toPage; ++p) {
            const PreparedPage &page = report.pages.at(p - 1);
            if (p > fromPage) {
                writer.setPageLayout(pageLayout(page));
                writer.newPage();
            }
            ReportPainter::paintPage(painter, page, dotsPerMm);
        }
        painter.end();
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

Table table(const PreparedReport &report)
{
    Table out;
    if (report.pages.isEmpty() || !report.reportTemplate)
        return out;

    // Columns: the text objects of the data bands, by their horizontal span.
    struct Column {
        double left, right;
    };
    QList<Column> columns;
    for (const ReportPage &page : report.reportTemplate->pages)
        for (const ReportBand &band : page.bands) {
            if (!band.isDataBand())
                continue;
            for (const ReportObject &o : band.objects) {
                if (o.type != ReportObjectType::Text)
                    continue;
                const double left = page.marginLeft + o.x, right = left + o.width;
                const bool known = std::any_of(columns.begin(), columns.end(), [&](const Column &c) {
                    return std::abs(c.left - left) < 0.5 && std::abs(c.right - right) < 0.5;
                });
                if (!known)
                    columns << Column{left, right};
            }
        }
    std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.left < b.left; });

    // A text goes under the leftmost column it covers at least half of (a label
    // spanning several columns starts in the first), else under the one it overlaps most.
    auto columnOf = [&](const QRectF &r) {
        int best = -1;
        double bestOverlap = 0.1;
        for (int i = 0; i < columns.size(); ++i) {
            const double overlap = qMin(r.right(), columns.at(i).right) - qMax(r.left(), columns.at(i).left);
            if (overlap >= (columns.at(i).right - columns.at(i).left) / 2)
                return i;
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = i;
            }
        }
        return best;
    };
    auto clean = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); };
    // The texts of a band, one table row per line of the band (texts whose tops
    // differ by less than half a millimetre share a line).
    auto rowsOf = [&](const PreparedPage &page, const PreparedBand &band) {
        QList<const PreparedItem *> items;
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
            if (page.items.at(i).object->type == ReportObjectType::Text && !clean(page.items.at(i).text).isEmpty())
                items << &page.items.at(i);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top() - 0.5;
        });
        QList<QStringList> rows;
        double lineTop = -1000;
        for (const PreparedItem *item : items) {
            if (std::abs(item->rect.top() - lineTop) > 0.5) {
                rows << QStringList(columns.size());
                lineTop = item->rect.top();
            }
            int c = columnOf(item->rect);
            if (c < 0)
                c = int(columns.size()) - 1; // beside every column: into the last
            if (c < 0)
                continue;
            QString &cell = rows.last()[c];
            cell = cell.isEmpty() ? clean(item->text) : cell + QLatin1Char(' ') + clean(item->text);
        }
        return rows;
    };

    // Title lines and headings from the first page.
    const PreparedPage &first = report.pages.first();
    const PreparedBand *headingBand = nullptr;
    for (const PreparedBand &b : first.bands)
        if (b.band->kind == ReportBandKind::PageHeader)
            headingBand = &b;
    if (!headingBand)
        for (const PreparedBand &b : first.bands)
            if (b.band->kind == ReportBandKind::ReportTitle)
                headingBand = &b;
    out.headings = QStringList(columns.size());
    for (const PreparedBand &b : first.bands) {
        if (b.band->kind != ReportBandKind::ReportTitle && b.band->kind != ReportBandKind::PageHeader)
            continue;
        // The heading line: the objects that reach the foot of the heading band.
        double lowestTop = -1;
        if (&b == headingBand)
            for (int i = b.firstItem; i < b.firstItem + b.itemCount; ++i)
                if (first.items.at(i).rect.bottom() >= b.top + b.height - 0.5
                    && columnOf(first.items.at(i).rect) >= 0)
                    lowestTop = qMax(lowestTop, first.items.at(i).rect.top());
        QList<const PreparedItem *> titles;
        for (int i = b.firstItem; i < b.firstItem + b.itemCount; ++i) {
            const PreparedItem &item = first.items.at(i);
            if (item.object->type != ReportObjectType::Text || clean(item.text).isEmpty())
                continue;
            const int c = columnOf(item.rect);
            if (&b == headingBand && lowestTop >= 0 && c >= 0 && item.rect.bottom() > lowestTop + 0.5) {
                out.headings[c] = out.headings.at(c).isEmpty() ? clean(item.text)
                                                               : out.headings.at(c) + QLatin1Char(' ') + clean(item.text);
                continue;
            }
            titles << &item;
        }
        std::sort(titles.begin(), titles.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top() - 0.5
                || (std::abs(a->rect.top() - b->rect.top()) <= 0.5 && a->rect.left() < b->rect.left());
        });
        // Texts on one line join into one title line.
        double lineTop = -1000;
        for (const PreparedItem *item : titles) {
            if (std::abs(item->rect.top() - lineTop) > 0.5 || out.titleLines.isEmpty()) {
                out.titleLines << clean(item->text);
                lineTop = item->rect.top();
            } else {
                out.titleLines.last() += QStringLiteral("  ") + clean(item->text);
            }
        }
    }

    for (const PreparedPage &page : report.pages)
        for (const PreparedBand &band : page.bands) {
            switch (band.band->kind) {
            case ReportBandKind::ReportTitle:
            case ReportBandKind::PageHeader:
            case ReportBandKind::PageFooter:
                continue;
            default:
                break;
            }
            for (const QStringList &cells : rowsOf(page, band))
                if (std::any_of(cells.begin(), cells.end(), [](const QString &c) { return !c.isEmpty(); }))
                    out.rows << cells;
        }
    return out;
}

}
