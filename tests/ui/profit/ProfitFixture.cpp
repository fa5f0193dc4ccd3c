/*
 * Seeds the profit tests' database with direct SQL. buy writes a purchase row to yprk, sell a sale
 * row to ypck and repay a repayment to hkjl, while fill writes the fixed shop the header
 * describes, plus one customer partner and one user. Unit prices are stored as total / qty, so
 * callers pass non-zero quantities, as fill does.
 */
#include "ProfitFixture.h"

#include "Sql.h"

namespace ProfitFixture {

void buy(const QString &code, double qty, double total, const QString &date)
{
    // The product name is "名" + code, and class, spec and supplier are fixed, so a code alone
    // identifies a product.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 入库日期, 供货商, 入库人)"
              " VALUES('类', ?, '', ?, ?, ?, ?, ?, '供', '超级用户')",
              {"名" + code, code, qty, total / qty, total, date});
}

void sell(const QString &code, double qty, double total, double paid, const QString &date, const QString &customer,
          const QString &seller)
{
    // What is owed is total - paid. For example, sell("B", 2, 30, 20, ...) stores unit price 15,
    // paid 20 and owed 10.
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额,"
              " 出库日期, 客户, 出库人, 备注) VALUES('类', ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
              {"名" + code, code, qty, total / qty, total, paid, total - paid, date, customer, seller});
}

void repay(const QString &kind, double amount, const QString &date, const QString &handler)
{
    Sql::exec("INSERT INTO hkjl(HKRQ, HKJE, HDLX, JSR) VALUES(?, ?, ?, ?)", {date, amount, kind, handler});
}

void fill()
{
    // A is bought twice at different unit costs, 50 / 10 = 5 and 80 / 10 = 8, so A's cost depends
    // on which purchases the period covers.
    buy("A", 10, 50, "2026-08-02");
    buy("A", 10, 80, "2026-07-01");
    sell("A", 4, 40, 40, "2026-08-03", "张", "小王");
    sell("A", 3, 36, 36, "2026-08-05", "张三", "超级用户");
    // A return is a sale with negative quantity, total and paid amount.
    sell("A", -1, -12, -12, "2026-08-06", "张三", "超级用户");
    // B has no purchase row, so it has no unit cost.
    sell("B", 2, 30, 20, "2026-08-07", "李", "小王");
    sell("A", 1, 10, 10, "2026-07-20", "张", "小王");
    // Peotype '1' marks the row as a customer.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype, PeoTel, Peomobil, PeoCompanyname, PeoAddr)"
              " VALUES('张', '1', '555-1', '139', '张记', '北街')");
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES('小王', '', '王小二')");
    // One repayment of each kind, with different handlers.
    repay("客户还款", 100, "2026-08-10", "小王");
    repay("供货商还款", 50, "2026-08-11", "小李");
}

}
