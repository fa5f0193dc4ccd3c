/*
 * Works out per-product stock and valuation figures for the current month by reading yprk and ypck
 * once each through the SQLite C API. Every row is folded into a hash map keyed on the four
 * product columns, adding to sums over all time, this month, up to month end and, for purchases,
 * positive quantities only. A second pass turns each product's sums into stock, value, unit cost,
 * profit and margin rows, which are then sorted by the product keys. The figures are not kept; the
 * run stops only if there were no products at all.
 */
#include "FloorBenchmark.h"

#include "BenchSupport.h"
#include "Sql.h"

#include <QDate>
#include <QSqlDriver>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Benchmarks {

namespace {

struct Sums
{
    double quantity = 0;
    double amount = 0;
    // Tells a period with no rows apart from one whose rows sum to zero.
    bool any = false;
    void add(double q, double a)
    {
        quantity += q;
        amount += a;
        any = true;
    }
};

struct ProductFigures
{
    // The first row's texts as stored; the map key is the folded form.
    std::string keys[4];
    Sums purchasesAll, purchasesInPeriod, purchasesToEnd, purchasesPositive;
    Sums salesAll, salesInPeriod, salesToEnd;
};

struct FigureRow
{
    const ProductFigures *product;
    double stockNow, stockAtEnd, valueNow, valueAtEnd, unitCost, salesCost, profit, totalProfit, rate;
};

sqlite3 *handle()
{
    // The Qt SQLite driver's handle is a QVariant holding a sqlite3 pointer; an invalid variant or
    // null pointer stops the run.
    const QVariant v = Sql::connection().driver()->handle();
    sqlite3 *h = v.isValid() ? *static_cast<sqlite3 *const *>(v.constData()) : nullptr;
    if (!h)
        qFatal("floor: no SQLite handle");
    return h;
}

// The four key texts, ASCII letters folded as the columns' NOCASE compares.
std::string productKey(sqlite3_stmt *row)
{
    // Each column is lowercased in A–Z only and followed by a 0x1f separator, so "Pen","X" becomes
    // "pen\x1fx\x1f" plus two empty fields; other bytes pass unchanged. A NULL column has zero
    // bytes and adds only its separator.
    std::string key;
    for (int c = 0; c < 4; ++c) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, c));
        const int size = sqlite3_column_bytes(row, c);
        for (int i = 0; i < size; ++i) {
            const char ch = text[i];
            key += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
        }
        key += '\x1f';
    }
    return key;
}

// Reads one movement table once: keys, date, quantity, amount of every row.
template<typename Add>
void readTable(const char *sql, std::unordered_map<std::string, ProductFigures> &products, Add add)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle(), sql, -1, &statement, nullptr) != SQLITE_OK)
        qFatal("floor: %s", sqlite3_errmsg(handle()));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // operator[] inserts an empty ProductFigures the first time a key appears.
        ProductFigures &p = products[productKey(statement)];
        // The stored texts are copied while the first two are still empty; NULL columns stay empty
        // strings.
        if (p.keys[0].empty() && p.keys[1].empty())
            for (int c = 0; c < 4; ++c)
                if (const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c)))
                    p.keys[c] = text;
        // A NULL date becomes an empty view, which sorts before any date, so the row counts up to
        // month end but never in the period.
        const auto *date = reinterpret_cast<const char *>(sqlite3_column_text(statement, 4));
        add(p, date ? std::string_view(date) : std::string_view(), sqlite3_column_double(statement, 5),
            sqlite3_column_double(statement, 6));
    }
    sqlite3_finalize(statement);
}

double average(const ProductFigures &p)
{
    // The all-time purchase average; when returns bring net quantity to zero, positive purchases
    // alone are used. For example, 10 bought for 25 and 10 returned for -25 gives net 0, so 25/10
    // = 2.5; 0 with no positive purchases.
    if (p.purchasesAll.quantity != 0)
        return p.purchasesAll.amount / p.purchasesAll.quantity;
    return p.purchasesPositive.quantity > 0 ? p.purchasesPositive.amount / p.purchasesPositive.quantity : 0;
}

// Prefers this month's purchase price when this month's purchases cover this month's sales, then
// purchases up to month end, then the overall average. With 5 bought this month for 10 and 8 sold,
// 5 < 8, so the next rule is tried.
double unitCost(const ProductFigures &p)
{
    const double sold = p.salesInPeriod.quantity;
    if (p.purchasesInPeriod.any && p.purchasesInPeriod.quantity != 0 && p.purchasesInPeriod.quantity >= sold)
        return p.purchasesInPeriod.amount / p.purchasesInPeriod.quantity;
    if (p.purchasesToEnd.any && p.purchasesToEnd.quantity != 0 && p.purchasesToEnd.quantity >= sold)
        return p.purchasesToEnd.amount / p.purchasesToEnd.quantity;
    return average(p);
}

void computeFloor()
{
    const QDate today = QDate::currentDate();
    // The period is [first of this month, first of next month) as yyyy-MM-dd strings, which sort
    // in date order, so plain string comparison tests it.
    const std::string first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string afterLast =
        QDate(today.year(), today.month(), 1).addMonths(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();

    std::unordered_map<std::string, ProductFigures> products;
    // Room for 65,536 products up front, avoiding rehashes while reading.
    products.reserve(1 << 16);
    readTable("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 合计 FROM yprk", products,
              [&](ProductFigures &p, std::string_view date, double q, double a) {
                  p.purchasesAll.add(q, a);
                  if (date >= first && date < afterLast)
                      p.purchasesInPeriod.add(q, a);
                  if (date < afterLast)
                      p.purchasesToEnd.add(q, a);
                  if (q > 0)
                      p.purchasesPositive.add(q, a);
              });
    // Products with sales but no purchases get an entry here, with zero purchase sums.
    readTable("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 出库日期, 出库数量, 合计 FROM ypck", products,
              [&](ProductFigures &p, std::string_view date, double q, double a) {
                  p.salesAll.add(q, a);
                  if (date >= first && date < afterLast)
                      p.salesInPeriod.add(q, a);
                  if (date < afterLast)
                      p.salesToEnd.add(q, a);
              });

    std::vector<FigureRow> rows;
    rows.reserve(products.size());
    for (const auto &entry : products) {
        const ProductFigures &p = entry.second;
        FigureRow r{&p, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const double avg = average(p);
        r.unitCost = unitCost(p);
        r.stockNow = p.purchasesAll.quantity - p.salesAll.quantity;
        r.stockAtEnd = p.purchasesToEnd.quantity - p.salesToEnd.quantity;
        r.valueNow = r.stockNow * avg;
        r.valueAtEnd = r.stockAtEnd * r.unitCost;
        r.salesCost = r.unitCost * p.salesInPeriod.quantity;
        r.profit = p.salesInPeriod.amount - r.salesCost;
        r.totalProfit = p.salesAll.amount - avg * p.salesAll.quantity;
        // Margin as a percent to one decimal: 0.12345 × 1000 = 123.45, rounded to 123, divided by
        // 10 gives 12.3; zero sales give 0.
        r.rate = p.salesAll.amount == 0 ? 0 : std::round(r.totalProfit / std::fabs(p.salesAll.amount) * 1000) / 10;
        rows.push_back(r);
    }
    // Byte order of the stored texts; equal keys return false, keeping a strict weak order.
    std::sort(rows.begin(), rows.end(), [](const FigureRow &a, const FigureRow &b) {
        for (int c = 0; c < 4; ++c)
            if (a.product->keys[c] != b.product->keys[c])
                return a.product->keys[c] < b.product->keys[c];
        return false;
    });
    // Checked only after all the work, so an empty database still costs the full read.
    if (rows.empty())
        qFatal("floor: no products");
}

}

Benchmark floorBenchmark()
{
    return {QStringLiteral("floor"), [] { openDatabase(); }, [] { computeFloor(); }, [] { closeDatabase(); }};
}

}
