/*
 * Creates a fresh benchmark database in a folder: old files are removed, KAVANTO_HOME is set to
 * the folder, and the program's connection opens, which builds the schema. Operators, customers,
 * suppliers, purchases, sales and repayments are then inserted from one seeded random generator
 * inside one transaction, followed by ANALYZE. With the same sizes the same choices are drawn each
 * time, but dates are counted back from today. On a failed insert the message goes to stderr, the
 * connection closes and false is returned.
 */
#include "Generator.h"

#include "Sql.h"
#include "DatabaseConnection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace Generator {

QString productCode(int product)
{
    // Zero-padded to at least six digits: 42 gives "C000042"; numbers past 999999 just grow
    // longer.
    return QStringLiteral("C%1").arg(product, 6, 10, QLatin1Char('0'));
}

namespace {

struct Product {
    QString cls, name, spec, code;
    double price;
};

QList<Product> makeProducts(int count, QRandomGenerator &random)
{
    static const QStringList classes = {"文具", "饮料", "零食", "日用品", "五金", "电器", "服装", "玩具", "图书", "药品"};
    QList<Product> products;
    products.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Ten base names with a digit from i % 50 / 10 (0 to 4), so 50 classes repeat; i = 23
        // gives the fourth name plus "2".
        const QString cls = classes.at(i % classes.size()) + QString::number(i % 50 / classes.size());
        // Three sizes of one name; every product its own code, as the program
        // requires of codes.
        products.append({cls, QStringLiteral("商品%1").arg(i / 3), QStringLiteral("规格%1").arg(i % 3),
                         productCode(i), 1 + random.bounded(50000) / 100.0});
    }
    return products;
}

}

bool generate(const QString &home, const Sizes &sizes)
{
    QDir().mkpath(home);
    // Removing the old files makes the open below start an empty database.
    for (const char *name : {"dbOffice.db", "dbOffice.mdb", "temp.db"})
        QFile::remove(QDir(home).filePath(QString::fromLatin1(name)));
    // Set with the absolute path before the connection is opened.
    qputenv("KAVANTO_HOME", QFile::encodeName(QDir(home).absolutePath()));
    DatabaseConnection *conn = DatabaseConnection::instance();
    if (!conn->openDatabase()) {
        std::fprintf(stderr, "cannot create the database in %s\n", qPrintable(home));
        return false;
    }
    QRandomGenerator random(20261212);
    // At least one product, so bounded(products.size()) is never asked for zero.
    const QList<Product> products = makeProducts(std::max(1, sizes.products), random);
    const QDate first = QDate::currentDate().addYears(-10);
    // bounded(days + 1) below can pick any day from ten years ago through today.
    const int days = static_cast<int>(first.daysTo(QDate::currentDate()));
    try {
        Sql::Transaction transaction;
        const QStringList operators = {"超级用户", "王一", "李二", "张三", "赵四", "钱五"};
        // Index 0 is not inserted, yet it is still drawn as an operator name on rows.
        for (int i = 1; i < operators.size(); ++i)
            Sql::exec("INSERT INTO userinfo(userId, userPass, userName, rkright, ckright, kcright) VALUES(?, '', ?, 1, 1, 1)",
                      {QStringLiteral("u%1").arg(i), operators.at(i)});
        for (int i = 0; i < 200; ++i)
            Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES(?, '1')", {QStringLiteral("客户%1").arg(i)});
        for (int i = 0; i < 50; ++i)
            Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES(?, '2')", {QStringLiteral("供货商%1").arg(i)});

        QSqlQuery purchase(Sql::connection());
        purchase.prepare("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, "
                         "欠款金额, 供货商, 入库人, 入库日期, 备注) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
        for (int i = 0; i < sizes.purchases; ++i) {
            const Product &p = products.at(random.bounded(products.size()));
            const bool isReturn = random.bounded(50) == 0;
            // One row in 50 is a return with a negative quantity of 1 to 100; returns never owe.
            const double qty = (1 + random.bounded(100)) * (isReturn ? -1 : 1);
            const double total = qty * p.price;
            // One in five ordinary rows is half unpaid; paid is always total minus owed.
            const double owed = !isReturn && random.bounded(5) == 0 ? total / 2 : 0;
            const QVariantList values{p.cls, p.name, p.spec, p.code, p.price, qty, total, total - owed, owed,
                                      QStringLiteral("供货商%1").arg(random.bounded(50)),
                                      operators.at(random.bounded(operators.size())),
                                      first.addDays(random.bounded(days + 1)).toString("yyyy-MM-dd")};
            // Twelve values bind positions 0–11; the memo is the literal ''.
            for (int v = 0; v < values.size(); ++v)
                purchase.bindValue(v, values.at(v));
            if (!purchase.exec())
                throw Sql::Error("purchase insert failed", purchase.lastQuery());
        }
        QSqlQuery sale(Sql::connection());
        sale.prepare("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, "
                     "欠款金额, 客户, 出库人, 出库日期, 备注) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
        for (int i = 0; i < sizes.sales; ++i) {
            const Product &p = products.at(random.bounded(products.size()));
            const bool isReturn = random.bounded(50) == 0;
            const double qty = (1 + random.bounded(10)) * (isReturn ? -1 : 1);
            // Sales sell at 1.3 times the product price, in quantities of 1 to 10.
            const double price = p.price * 1.3;
            const double total = qty * price;
            const double owed = !isReturn && random.bounded(5) == 0 ? total / 2 : 0;
            const QVariantList values{p.cls, p.name, p.spec, p.code, price, qty, total, total - owed, owed,
                                      QStringLiteral("客户%1").arg(random.bounded(200)),
                                      operators.at(random.bounded(operators.size())),
                                      first.addDays(random.bounded(days + 1)).toString("yyyy-MM-dd")};
            for (int v = 0; v < values.size(); ++v)
                sale.bindValue(v, values.at(v));
            if (!sale.exec())
                throw Sql::Error("sale insert failed", sale.lastQuery());
        }
        // Customer repayments, one for every hundred sales, handled by the operators.
        QSqlQuery repayment(Sql::connection());
        repayment.prepare("INSERT INTO hkjl(HKDH, PeoHYcode, HKRQ, HKJE, HDLX, JSR) VALUES(?, ?, ?, ?, '客户还款', ?)");
        // Integer division: fewer than 100 sales give no repayments.
        for (int i = 0; i < sizes.sales / 100; ++i) {
            const QVariantList values{QStringLiteral("HK%1").arg(i), QStringLiteral("客户%1").arg(random.bounded(200)),
                                      first.addDays(random.bounded(days + 1)).toString("yyyy-MM-dd"),
                                      1 + random.bounded(100000) / 100.0,
                                      operators.at(random.bounded(operators.size()))};
            for (int v = 0; v < values.size(); ++v)
                repayment.bindValue(v, values.at(v));
            if (!repayment.exec())
                throw Sql::Error("repayment insert failed", repayment.lastQuery());
        }
        transaction.commit();
        // Run after the commit, on the filled tables.
        Sql::exec("ANALYZE");
    } catch (const Sql::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        // Closed on failure as well, so a later open starts cleanly.
        conn->closeDatabase();
        return false;
    }
    conn->closeDatabase();
    return true;
}

}
