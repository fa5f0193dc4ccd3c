/*
 * Answers the sales page's lookups by product code, one SQL query per answer. Purchase rows (yprk)
 * give the product's class, name and specs. Sales rows (ypck) give the latest non-return selling
 * price of a code and spec, under one of three customer filters, and a customer's debt split into
 * sales and returns. The three price lookups share one query that differs only in the customer
 * condition spliced into it. debtText turns the Debt that customerDebt returns into the label's
 * text.
 */
#include "SalesProduct.h"

#include "NumberText.h"
#include "Sql.h"

#include <QSqlQuery>

namespace SalesProduct {

std::optional<Product> byCode(const QString &code)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格 FROM yprk WHERE 商品编码 = ? "
                                          "GROUP BY 商品大类, 商品名称, 商品规格 ORDER BY 商品大类, 商品名称, 商品规格"),
                           {Sql::text(code)});
    std::optional<Product> product;
    while (q.next()) {
        // Rows arrive grouped and ordered, so the class and name come from the first row only
        // while every row appends its spec; a code stored under two classes gives the first class
        // with the specs of both.
        if (!product) {
            product = Product{};
            product->productClass = q.value(0).toString();
            product->productName = q.value(1).toString();
        }
        product->specs << q.value(2).toString();
    }
    return product;
}

namespace {
std::optional<double> first(const QString &condition, const QVariantList &binds)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 出库单价 FROM ypck WHERE 商品编码 = ? AND 商品规格 = ? "
                                          "AND 出库数量 >= 0 %1 ORDER BY 出库日期 DESC, ID DESC LIMIT 1")
                               .arg(condition),
                           binds);
    // No matching row, or a null price on the latest one, gives nullopt rather than 0.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toDouble();
}
}

std::optional<double> lastPriceForCustomer(const QString &code, const QString &spec, const QString &customer)
{
    // The customer is trimmed before it is bound, so an entry of ' A ' matches rows stored as 'A'.
    return first(QStringLiteral("AND 客户 = ?"), {Sql::text(code), Sql::text(spec), Sql::text(customer.trimmed())});
}

std::optional<double> lastPriceWithoutCustomer(const QString &code, const QString &spec)
{
    // Only rows whose customer is the empty text match; under SQL rules a null customer does not
    // equal ''.
    return first(QStringLiteral("AND 客户 = ''"), {Sql::text(code), Sql::text(spec)});
}

std::optional<double> lastPriceFromAnyone(const QString &code, const QString &spec)
{
    // An empty condition leaves %1 blank, so only the code, the spec and the non-negative quantity
    // filter remain.
    return first(QString(), {Sql::text(code), Sql::text(spec)});
}

Debt customerDebt(const QString &customer)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT round(amount_sum(欠款金额), 4), "
                                          "round(amount_sum(iif(欠款金额 > 0, 欠款金额, 0)), 4), "
                                          "round(amount_sum(iif(欠款金额 < 0, 欠款金额, 0)), 4) FROM ypck WHERE 客户 = ?"),
                           {customer.trimmed()});
    Debt d;
    if (q.next()) {
        d.total = q.value(0).toDouble();
        d.bySales = q.value(1).toDouble();
        d.byReturns = q.value(2).toDouble();
    }
    return d;
}

QString debtText(const Debt &d)
{
    // A total of zero or below gives no text. Example: a total of 150 with 180 owed by sales and
    // -30 by returns gives the total line followed by both parts.
    if (d.total <= 0)
        return {};
    QString text = QStringLiteral("该客户累计欠款:") + NumberText::general(d.total);
    if (d.byReturns != 0)
        text += QStringLiteral("\n其中销售出货欠款:") + NumberText::general(d.bySales) + QStringLiteral(";\n销售退货抵消欠款")
            + NumberText::general(d.byReturns);
    return text;
}

}
