#pragma once
#include <QSqlDatabase>
#include <QString>

// An in-memory SQLite database of its own for grid tests, with a movement
// table `moves` of n rows:
//   id        1..n
//   商品名称  "商品<id % 7>"
//   日期      2024-01-01 plus (id * 37 % 365) days, as yyyy-MM-dd text
//   数量      id % 13        (REAL)
//   单价      (id % 10) * 1.25 (REAL; NULL for multiples of 10)
//   合计      数量 * 单价 (0 when 单价 is NULL)
//   客户      "客户" + (id % 3)
class GridTestDatabase
{
public:
    explicit GridTestDatabase(int rows);
    ~GridTestDatabase();
    QString connectionName() const { return m_name; }
    QSqlDatabase db() const;

    static double quantity(int id) { return id % 13; }
    static double price(int id) { return (id % 10) * 1.25; }
    static double total(int id) { return quantity(id) * price(id); }

private:
    QString m_name;
};
