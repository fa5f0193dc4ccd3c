#include "ImportBenchmarks.h"

#include "BenchSupport.h"
#include "ExcelImportWindow.h"
#include "ImportTemplate.h"
#include "Sql.h"
#include "WorkbookFiles.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace Benchmarks {

namespace {

constexpr int kRows = 50000;
const QStringList kTitles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量",
                             "进货单价", "合计",     "已付金额", "欠款金额", "供货商",   "备注"};

// The shop's products (class, name, spec, code), read before the timing: a
// purchase sheet lists goods the shop keeps.
QList<QStringList> g_products;

// Row i of the sheet (from 0): one of the shop's products, a day of 2026, a
// quantity and a price, a memo naming the row; the amounts are left to the
// import.
QString text(int i, int column)
{
    switch (column) {
    case 0: case 1: case 2: case 3: return g_products.at(i % g_products.size()).at(column);
    case 10: return QStringLiteral("供货商%1").arg(i % 30);
    case 11: return QStringLiteral("导入第%1行").arg(i);
    default: return {};
    }
}
double day(int i) { return double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1).addDays(i % 365))); }
double quantity(int i) { return i % 97 + 1; }
double price(int i) { return i % 50 + 0.25; }

void writeXlsx(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < kTitles.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), kTitles.at(c).toUtf8().constData(), nullptr);
    for (int i = 0; i < kRows; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        for (int c : {0, 1, 2, 3, 10, 11})
            worksheet_write_string(sheet, r, lxw_col_t(c), text(i, c).toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, r, 4, day(i), date);
        worksheet_write_number(sheet, r, 5, quantity(i), nullptr);
        worksheet_write_number(sheet, r, 6, price(i), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
}

void writeXls(const QString &path)
{
    BiffBook book;
    book.sectorShift = 12;
    book.xfs = {0, 14};
    book.strings = kTitles;
    QHash<QString, int> index;
    auto shared = [&](const QString &s) {
        auto it = index.constFind(s);
        if (it != index.cend())
            return *it;
        book.strings << s;
        return *index.insert(s, int(book.strings.size()) - 1);
    };
    QByteArray cells;
    for (int c = 0; c < kTitles.size(); ++c)
        cells += BiffBook::text(1, c + 1, c);
    for (int i = 0; i < kRows; ++i) {
        const int r = i + 2;
        for (int c : {0, 1, 2, 3})
            cells += BiffBook::text(r, c + 1, shared(text(i, c)));
        cells += BiffBook::number(r, 5, day(i), 1) + BiffBook::number(r, 6, quantity(i)) + BiffBook::number(r, 7, price(i));
        for (int c : {10, 11})
            cells += BiffBook::text(r, c + 1, shared(text(i, c)));
    }
    book.sheets = {{QStringLiteral("进货"), cells}};
    book.write(path);
}

struct Run {
    QTemporaryDir folder;
    QString path;
    std::optional<TablesMark> mark; // the purchases and import reports before
};

Benchmark importWorkbook(const QString &name, bool xls)
{
    auto run = std::make_shared<Run>();
    return {name,
            [run, xls] {
                openDatabase();
                g_products.clear();
                Sql::Rows products = Sql::run(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM product_totals "
                                                             "ORDER BY 商品编码 LIMIT 10000"));
                while (products.next())
                    g_products << QStringList{products.value(0).toString(), products.value(1).toString(),
                                              products.value(2).toString(), products.value(3).toString()};
                if (g_products.isEmpty())
                    qFatal("no products to import purchases of");
                run->mark.emplace(QStringList{QStringLiteral("yprk"), QStringLiteral("DRBG")});
                run->path = run->folder.filePath(xls ? QStringLiteral("rows.xls") : QStringLiteral("rows.xlsx"));
                // Written by a child process, so the writer's memory is not
                // counted in the import's peak.
                const pid_t child = fork();
                if (child == 0) {
                    xls ? writeXls(run->path) : writeXlsx(run->path);
                    _exit(0);
                }
                int status = 0;
                if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    qFatal("cannot write %s", qPrintable(run->path));
            },
            [run] {
                const qint64 before = lastRowId(QStringLiteral("yprk"));
                ExcelImportWindow window;
                window.setTemplate(ImportTemplates::purchases(false));
                window.chooseFile(run->path);
                window.showReport = [](ImportReportsWindow &) {};
                // Events run only while the progress window lets them: the
                // longest wait between two ticks is how long it went unpainted.
                QElapsedTimer sinceTick;
                qint64 longestWait = 0;
                QTimer tick;
                tick.setInterval(20);
                QObject::connect(&tick, &QTimer::timeout, [&] {
                    if (sinceTick.isValid()) {
                        longestWait = std::max(longestWait, sinceTick.elapsed());
                    }
                    sinceTick.start();
                });
                tick.start();
                window.runImport();
                tick.stop();
                if (window.result() != QDialog::Accepted)
                    qFatal("%s: the import did not complete", qPrintable(run->path));
                // A budget, said rather than enforced: the commit at the end
                // is one step the window cannot be shown during.
                std::fprintf(stderr, "%s: longest wait between progress repaints %lld ms (budget 200)\n",
                             qPrintable(run->path.section(QLatin1Char('/'), -1)), longestWait);
                // Every row, each with its own memo and quantity and the total computed.
                double quantities = 0;
                for (int i = 0; i < kRows; ++i)
                    quantities += quantity(i);
                Sql::Rows q = Sql::run(QStringLiteral("SELECT count(*), count(DISTINCT 备注), sum(入库数量), "
                                                      "sum(合计 = 入库数量 * 入库单价), min(入库日期), max(入库日期) "
                                                      "FROM yprk WHERE ID > ?"),
                                       {before});
                q.next();
                if (q.value(0).toInt() != kRows || q.value(1).toInt() != kRows || q.value(2).toDouble() != quantities
                    || q.value(3).toInt() != kRows || q.value(4).toString() != QLatin1String("2026-01-01")
                    || q.value(5).toString() != QLatin1String("2026-12-31"))
                    qFatal("%s: %d rows stored of %d", qPrintable(run->path), q.value(0).toInt(), kRows);
                // The product totals count the new rows too.
                if (Sql::scalar(QStringLiteral("SELECT (SELECT count(*) FROM yprk) = "
                                               "(SELECT total(purchase_rows) FROM product_totals)")).toInt() != 1)
                    qFatal("%s: the product totals miss rows", qPrintable(run->path));
            },
            [run] {
                // The rows, the reports and the counters as they were, for the
                // next benchmark.
                run->mark->restore();
                closeDatabase();
            }};
}

}

QList<Benchmark> importBenchmarks()
{
    return {importWorkbook(QStringLiteral("import-xlsx-50k"), false), importWorkbook(QStringLiteral("import-xls-50k"), true)};
}

}
