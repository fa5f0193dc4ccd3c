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

namespace {

// A printed number as the workbook's number: grouping dropped; what does not
// read as one (a percent, a unit after it) stays the printed text.
QVariant numberCell(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

bool isDetailKind(ReportBandKind kind)
{
    return kind == ReportBandKind::DetailData || kind == ReportBandKind::DetailHeader;
}

}

Table table(const PreparedReport &report)
{
    Table out;
    if (report.pages.isEmpty() || !report.reportTemplate)
        return out;

    // Columns: the text objects of the data bands, by their horizontal span;
    // the detail band's columns stand after the master's, under their own headings.
    struct Column {
        double left, right;
        bool detail;
    };
    QList<Column> columns;
    for (const ReportPage &page : report.reportTemplate->pages)
        for (const ReportBand &band : page.bands) {
            if (!band.isDataBand())
                continue;
            const bool detail = band.kind == ReportBandKind::DetailData;
            for (const ReportObject &o : band.objects) {
                if (o.type != ReportObjectType::Text)
                    continue;
                const double left = page.marginLeft + o.x, right = left + o.width;
                const bool known = std::any_of(columns.begin(), columns.end(), [&](const Column &c) {
                    return c.detail == detail && std::abs(c.left - left) < 0.5 && std::abs(c.right - right) < 0.5;
                });
                if (!known)
                    columns << Column{left, right, detail};
            }
        }
    std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) {
        return a.detail != b.detail ? !a.detail : a.left < b.left;
    });
    const bool hasDetail = std::any_of(columns.begin(), columns.end(), [](const Column &c) { return c.detail; });
    const bool hasMaster = std::any_of(columns.begin(), columns.end(), [](const Column &c) { return !c.detail; });

    // A text goes under the leftmost column of its band's kind it covers at
    // least half of (a label spanning several columns starts in the first),
    // else under the one it overlaps most.
    auto columnOf = [&](const QRectF &r, bool detail) {
        if ((detail && !hasDetail) || (!detail && !hasMaster))
            detail = !detail;
        int best = -1;
        double bestOverlap = 0.1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).detail != detail)
                continue;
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
    auto textItems = [&](const PreparedPage &page, const PreparedBand &band) {
        QList<const PreparedItem *> items;
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
            if (page.items.at(i).object->type == ReportObjectType::Text && !clean(page.items.at(i).text).isEmpty())
                items << &page.items.at(i);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top() - 0.5;
        });
        return items;
    };
    // The texts of a band, one table row per line of the band (texts whose tops
    // differ by less than half a millimetre share a line); a number stays a number.
    auto rowsOf = [&](const PreparedPage &page, const PreparedBand &band) {
        const bool detail = isDetailKind(band.band->kind);
        QList<QVariantList> rows;
        double lineTop = -1000;
        for (const PreparedItem *item : textItems(page, band)) {
            if (std::abs(item->rect.top() - lineTop) > 0.5) {
                rows << QVariantList(columns.size(), QString());
                lineTop = item->rect.top();
            }
            int c = columnOf(item->rect, detail);
            if (c < 0)
                c = int(columns.size()) - 1; // beside every column: into the last
            if (c < 0)
                continue;
            QVariant &cell = rows.last()[c];
            const QString text = clean(item->text);
            if (cell.toString().isEmpty())
                cell = item->number ? numberCell(text) : QVariant(text);
            else
                cell = cell.toString() + QLatin1Char(' ') + text;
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
    auto addHeading = [&](int c, const QString &text) {
        out.headings[c] = out.headings.at(c).isEmpty() ? text : out.headings.at(c) + QLatin1Char(' ') + text;
    };
    for (const PreparedBand &b : first.bands) {
        if (b.band->kind != ReportBandKind::ReportTitle && b.band->kind != ReportBandKind::PageHeader)
            continue;
        // The heading line: the objects that reach the foot of the heading band.
        double lowestTop = -1;
        if (&b == headingBand)
            for (int i = b.firstItem; i < b.firstItem + b.itemCount; ++i)
                if (first.items.at(i).rect.bottom() >= b.top + b.height - 0.5
                    && columnOf(first.items.at(i).rect, false) >= 0)
                    lowestTop = qMax(lowestTop, first.items.at(i).rect.top());
        QList<const PreparedItem *> titles;
        for (int i = b.firstItem; i < b.firstItem + b.itemCount; ++i) {
            const PreparedItem &item = first.items.at(i);
            if (item.object->type != ReportObjectType::Text || clean(item.text).isEmpty())
                continue;
            const int c = columnOf(item.rect, false);
            if (&b == headingBand && lowestTop >= 0 && c >= 0 && item.rect.bottom() > lowestTop + 0.5) {
                addHeading(c, clean(item.text));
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
    // The detail columns' headings: the first detail header printed.
    bool detailHeadings = false;
    for (const PreparedPage &page : report.pages) {
        for (const PreparedBand &band : page.bands) {
            if (band.band->kind != ReportBandKind::DetailHeader || !hasDetail)
                continue;
            for (const PreparedItem *item : textItems(page, band))
                if (const int c = columnOf(item->rect, true); c >= 0)
                    addHeading(c, clean(item->text));
            detailHeadings = true;
            break;
        }
        if (detailHeadings)
            break;
    }

    for (const PreparedPage &page : report.pages)
        for (const PreparedBand &band : page.bands) {
            if (band.reprinted)
                continue; // a master row or heading repeated over a continuation page
            switch (band.band->kind) {
            case ReportBandKind::ReportTitle:
            case ReportBandKind::PageHeader:
            case ReportBandKind::PageFooter:
                continue;
            case ReportBandKind::DetailHeader:
                if (hasDetail)
                    continue; // its texts are the detail columns' headings
                break;
            default:
                break;
            }
            for (const QVariantList &cells : rowsOf(page, band))
                if (std::any_of(cells.begin(), cells.end(), [](const QVariant &c) { return !c.toString().isEmpty(); }))
                    out.rows << cells;
        }
    return out;
}

}
