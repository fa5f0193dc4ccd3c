/*
 * Turns a prepared report into a PDF file or into a table of its printed texts. writePdf writes a
 * page range through a QSaveFile, giving each page its own paper layout before ReportPainter draws
 * it. table() hands the report to TableBuilder, which first works out the columns from the
 * template's data-band text objects. It then reads the title lines and headings from the first
 * page, the detail headings from the first printed detail header, and the rows of every other
 * printed band. These steps share the columns, the two kind flags and the output table, so
 * findColumns must run first; build keeps that order.
 */
#include "ReportOutput.h"

#include "OsErrorText.h"
#include "ReportPainter.h"
#include "ReportProgress.h"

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
    // FuzzyMatch lets a size within a small tolerance of a standard paper be taken as that paper.
    const QPageSize size(page.paperSize, QPageSize::Millimeter, page.paperName, QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool writePdf(const PreparedReport &report, const QString &path, QString *error, int fromPage, int toPage,
              ReportProgress *progress)
{
    // Sets the error only when the caller passed one, and always returns false, so each failure
    // path is a single return.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("PDF 文件 %1 没有保存：%2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    // A toPage of 0, negative or past the end means the last page. With 3 pages, fromPage 5 gives
    // "no pages". An empty report fails here too, before the file is opened, so path is never
    // touched.
    if (toPage <= 0 || toPage > report.pageCount())
        toPage = report.pageCount();
    fromPage = qMax(1, fromPage);
    if (fromPage > toPage)
        return fail(QStringLiteral("没有可输出的页"));
    // QSaveFile writes into a temporary file and replaces path only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(OsErrorText::describe(file));
    {
        // The inner scope destroys the writer and painter before commit, so nothing writes to the
        // file after it is committed.
        QPdfWriter writer(&file);
        // 1200 dots per inch gives dotsPerMm = 1200 / 25.4 ≈ 47.24, the factor the painter uses to
        // turn millimetres into device units.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Kavanto"));
        // The first page's paper must be set before begin, because begin opens the first page;
        // later pages set theirs before newPage.
        writer.setPageLayout(pageLayout(report.pages.at(fromPage - 1)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            // Discards the temporary file so path keeps what it held.
            file.cancelWriting();
            return fail(QStringLiteral("无法开始写入"));
        }
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int p = fromPage; p <= toPage; ++p) {
            // Asked before each page with pages done and the total. For pages 2..5 that is (0,4),
            // (1,4), (2,4), (3,4). A stop cancels the file and clears the error, so the caller can
            // tell a stop from a failure.
            if (progress && !progress->proceed(p - fromPage, toPage - fromPage + 1)) {
                painter.end();
                file.cancelWriting();
                if (error)
                    error->clear();
                return false;
            }
            const PreparedPage &page = report.pages.at(p - 1);
            if (p > fromPage) {
                // The layout is set before newPage so the new page opens on its own paper and
                // orientation.
                writer.setPageLayout(pageLayout(page));
                writer.newPage();
            }
            ReportPainter::paintPage(painter, page, dotsPerMm);
        }
        painter.end();
    }
    if (!file.commit())
        return fail(OsErrorText::describe(file));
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
    // A detail header counts as detail, so its texts look for detail columns.
    return kind == ReportBandKind::DetailData || kind == ReportBandKind::DetailHeader;
}

// The table of one prepared report: its columns found once, then the title
// lines and headings of the first page, the detail headings and the rows.
class TableBuilder
{
public:
    explicit TableBuilder(const PreparedReport &report)
        : m_report(report)
    {
    }

    Table build()
    {
        // A report with no pages or no template gives an empty Table.
        if (m_report.pages.isEmpty() || !m_report.reportTemplate)
            return m_out;
        findColumns();
        // One empty heading per column, so addHeading can append by index.
        m_out.headings = QStringList(m_columns.size());
        readTitlesAndHeadings();
        readDetailHeadings();
        readRows();
        return m_out;
    }

private:
    // Edges are in millimetres from the paper's left edge, with the page's left margin included.
    // detail marks columns of the detail data band.
    struct Column {
        double left, right;
        bool detail;
    };

    static QString clean(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); }

    // Columns: the text objects of the data bands, by their horizontal span;
    // the detail band's columns stand after the master's, under their own headings.
    void findColumns()
    {
        // Every template page is scanned. Two text objects of the same kind whose left and right
        // edges both lie within 0.5 mm make one column; for example, 20.0–40.0 and 20.3–39.8
        // merge.
        for (const ReportPage &page : m_report.reportTemplate->pages)
            for (const ReportBand &band : page.bands) {
                if (!band.isDataBand())
                    continue;
                const bool detail = band.kind == ReportBandKind::DetailData;
                for (const ReportObject &o : band.objects) {
                    if (o.type != ReportObjectType::Text)
                        continue;
                    const double left = page.marginLeft + o.x, right = left + o.width;
                    const bool known = std::any_of(m_columns.begin(), m_columns.end(), [&](const Column &c) {
                        return c.detail == detail && std::abs(c.left - left) < 0.5 && std::abs(c.right - right) < 0.5;
                    });
                    if (!known)
                        m_columns << Column{left, right, detail};
                }
            }
        // Master columns come first, then detail columns, each group ordered left to right.
        std::sort(m_columns.begin(), m_columns.end(),
                  [](const Column &a, const Column &b) { return a.detail != b.detail ? !a.detail : a.left < b.left; });
        m_hasDetail = std::any_of(m_columns.begin(), m_columns.end(), [](const Column &c) { return c.detail; });
        m_hasMaster = std::any_of(m_columns.begin(), m_columns.end(), [](const Column &c) { return !c.detail; });
    }

    // A text goes under the leftmost column of its band's kind it covers at
    // least half of (a label spanning several columns starts in the first),
    // else under the one it overlaps most.
    int columnOf(const QRectF &r, bool detail) const
    {
        // When no column of the asked kind exists, the other kind is used, so a text always has
        // columns to go under if there are any.
        if ((detail && !m_hasDetail) || (!detail && !m_hasMaster))
            detail = !detail;
        int best = -1;
        // Overlaps of 0.1 mm or less never count, so a text beside every column gets -1. Example:
        // with columns 10–30 and 30–50, a text at 25–60 overlaps the first by 5 (under half of 20)
        // and the second by 20. It is returned under the second.
        double bestOverlap = 0.1;
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).detail != detail)
                continue;
            const double overlap = qMin(r.right(), m_columns.at(i).right) - qMax(r.left(), m_columns.at(i).left);
            if (overlap >= (m_columns.at(i).right - m_columns.at(i).left) / 2)
                return i;
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = i;
            }
        }
        return best;
    }

    // A band's items are the contiguous range firstItem..firstItem+itemCount of the page's items;
    // blank texts are skipped. stable_sort with a 0.5 mm slack keeps the page order of texts on
    // the same line.
    static QList<const PreparedItem *> textItems(const PreparedPage &page, const PreparedBand &band)
    {
        QList<const PreparedItem *> items;
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
            if (page.items.at(i).object->type == ReportObjectType::Text && !clean(page.items.at(i).text).isEmpty())
                items << &page.items.at(i);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top() - 0.5;
        });
        return items;
    }

    // The texts of a band, one table row per line of the band (texts whose tops
    // differ by less than half a millimetre share a line); a number stays a number.
    QList<QVariantList> rowsOf(const PreparedPage &page, const PreparedBand &band) const
    {
        const bool detail = isDetailKind(band.band->kind);
        QList<QVariantList> rows;
        // Starts far above any top, so the first text always opens a row.
        double lineTop = -1000;
        for (const PreparedItem *item : textItems(page, band)) {
            // Each text is compared with the top of the text that opened the current line.
            if (std::abs(item->rect.top() - lineTop) > 0.5) {
                rows << QVariantList(m_columns.size(), QString());
                lineTop = item->rect.top();
            }
            int c = columnOf(item->rect, detail);
            if (c < 0)
                c = int(m_columns.size()) - 1; // beside every column: into the last
            // Still negative only when there are no columns at all; the text is then dropped.
            if (c < 0)
                continue;
            QVariant &cell = rows.last()[c];
            const QString text = clean(item->text);
            // Only the first text in a cell can become a number. A second one joins with a space
            // and makes the cell text, e.g. 12 and "kg" become "12 kg".
            if (cell.toString().isEmpty())
                cell = item->number ? numberCell(text) : QVariant(text);
            else
                cell = cell.toString() + QLatin1Char(' ') + text;
        }
        return rows;
    }

    void addHeading(int c, const QString &text)
    {
        m_out.headings[c] = m_out.headings.at(c).isEmpty() ? text : m_out.headings.at(c) + QLatin1Char(' ') + text;
    }

    // The band whose lowest line heads the columns: the page header, else the title.
    static const PreparedBand *headingBandOf(const PreparedPage &first)
    {
        // The last page header of the first page wins; only when there is none does the last
        // report title serve.
        const PreparedBand *headingBand = nullptr;
        for (const PreparedBand &b : first.bands)
            if (b.band->kind == ReportBandKind::PageHeader)
                headingBand = &b;
        if (!headingBand)
            for (const PreparedBand &b : first.bands)
                if (b.band->kind == ReportBandKind::ReportTitle)
                    headingBand = &b;
        return headingBand;
    }

    // Title lines and headings from the first page.
    void readTitlesAndHeadings()
    {
        const PreparedPage &first = m_report.pages.first();
        const PreparedBand *headingBand = headingBandOf(first);
        for (const PreparedBand &b : first.bands) {
            if (b.band->kind != ReportBandKind::ReportTitle && b.band->kind != ReportBandKind::PageHeader)
                continue;
            // The heading line: the objects that reach the foot of the heading band.
            double lowestTop = -1;
            // lowestTop is the highest top among the items that reach within 0.5 mm of the band's
            // foot and fall under a master column. It stays -1 when none do, and then every text
            // of the band is a title line.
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
                // A text whose bottom lies more than 0.5 mm below that top is on the heading line.
                // For example, with a heading line top of 30, a text spanning 25–35 is a heading
                // and one at 10–15 is a title.
                if (&b == headingBand && lowestTop >= 0 && c >= 0 && item.rect.bottom() > lowestTop + 0.5) {
                    addHeading(c, clean(item.text));
                    continue;
                }
                titles << &item;
            }
            addTitleLines(titles);
        }
    }

    // Texts on one line join into one title line.
    void addTitleLines(QList<const PreparedItem *> titles)
    {
        // Ordered by line (0.5 mm slack), then left to right; texts on one line join with two
        // spaces.
        std::sort(titles.begin(), titles.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top() - 0.5
                || (std::abs(a->rect.top() - b->rect.top()) <= 0.5 && a->rect.left() < b->rect.left());
        });
        double lineTop = -1000;
        for (const PreparedItem *item : titles) {
            if (std::abs(item->rect.top() - lineTop) > 0.5 || m_out.titleLines.isEmpty()) {
                m_out.titleLines << clean(item->text);
                lineTop = item->rect.top();
            } else {
                m_out.titleLines.last() += QStringLiteral("  ") + clean(item->text);
            }
        }
    }

    // The detail columns' headings: the first detail header printed.
    void readDetailHeadings()
    {
        // Without detail columns, readRows reads detail headers as ordinary rows instead.
        if (!m_hasDetail)
            return;
        for (const PreparedPage &page : m_report.pages)
            for (const PreparedBand &band : page.bands) {
                if (band.band->kind != ReportBandKind::DetailHeader)
                    continue;
                for (const PreparedItem *item : textItems(page, band))
                    if (const int c = columnOf(item->rect, true); c >= 0)
                        addHeading(c, clean(item->text));
                // Only the first detail header printed is read; later ones repeat it.
                return;
            }
    }

    // Group, master, detail and summary bands in the order printed.
    void readRows()
    {
        for (const PreparedPage &page : m_report.pages)
            for (const PreparedBand &band : page.bands) {
                // Skipping reprinted bands keeps each master row and heading to one appearance.
                if (band.reprinted)
                    continue; // a master row or heading repeated over a continuation page
                switch (band.band->kind) {
                case ReportBandKind::ReportTitle:
                case ReportBandKind::PageHeader:
                case ReportBandKind::PageFooter:
                    continue;
                case ReportBandKind::DetailHeader:
                    if (m_hasDetail)
                        continue; // its texts are the detail columns' headings
                    break;
                default:
                    break;
                }
                // Lines whose cells are all empty are dropped.
                for (const QVariantList &cells : rowsOf(page, band))
                    if (std::any_of(cells.begin(), cells.end(),
                                    [](const QVariant &c) { return !c.toString().isEmpty(); }))
                        m_out.rows << cells;
            }
    }

    const PreparedReport &m_report;
    QList<Column> m_columns;
    bool m_hasDetail = false;
    bool m_hasMaster = false;
    Table m_out;
};
}

Table table(const PreparedReport &report)
{
    return TableBuilder(report).build();
}
}
