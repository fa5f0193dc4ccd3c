#pragma once
// Only the engine sees QtSql; windows include this header without it.
class QSqlDatabase;
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <functional>
#include <memory>

// The running totals per product of the movement tables, kept by triggers on
// yprk and ypck in the same transaction as every insert, update and delete
// (whoever writes: the pages, the importer, any statement). One row per
// product key (商品大类, 商品名称, 商品规格, 商品编码, compared as the movement
// tables compare them) that has a movement row; the row goes with its last
// movement. Sums are exact decimal texts kept with amount_add/amount_sub, so
// they equal a fresh amount_sum_text of the rows at all times; each sum has
// the count of values it holds (a sum of no values is null, as SQL's is).
//
//   purchase_rows                       yprk rows
//   purchase_quantity(_count)           入库数量
//   purchase_amount(_count)             合计
//   bought_rows, bought_quantity        yprk rows with 入库数量 > 0, their 入库数量
//   bought_amount(_count)               合计 of those rows
//   sales_rows, sales_quantity(_count), sales_amount(_count)   the same of ypck
namespace ProductTotalsTable {

// Shows a notice for as long as the returned object lives (a long step at start).
using LongStepNotice = std::function<std::shared_ptr<void>()>;

// The table's statement and the triggers' statements, as stored in the file.
QString createTable();
QStringList createTriggers();
// The trigger names, in the order of createTriggers().
QStringList triggerNames();

// Drops each trigger of ours whose statement is not ours as it stands (an
// older version's, or one replaced by another tool), so that none runs before
// ensureCurrent makes it again. Inside the caller's transaction, before any write.
void dropChangedTriggers(QSqlDatabase db);

// Creates the table and its triggers in an empty file (inside the caller's transaction).
void create(QSqlDatabase db);

// True when the table and its triggers are ours as they stand and its row
// counts agree with the movement tables (a file last written by an older
// version or another program fails this).
bool isCurrent(QSqlDatabase db);

// Makes the table current: when isCurrent is false, drops the table and its
// triggers, creates them again and fills the table from the movement rows,
// showing the notice meanwhile. Runs inside the caller's transaction; throws Sql::Error.
void ensureCurrent(QSqlDatabase db, const LongStepNotice &notice = {});

// Many inserts into one table in one transaction without the per-row insert
// trigger: while it lives the trigger of yprk or ypck (when the table is one
// of them and its trigger is ours as it stands) is dropped; finish() adds the
// new rows' sums per product, exactly as the trigger would have, and makes
// the trigger again. Lives inside the caller's transaction, so a stop or a
// failure rolls back the drop together with the rows. Any other table is left
// as it is. Throws Sql::Error.
class BulkInsert
{
public:
    BulkInsert(QSqlDatabase db, const QString &table);
    ~BulkInsert();
    // The sums are gathered per product from rowsPerPart new rows at a time,
    // then added to the table productsPerPart products at a time, each product
    // changed once; betweenParts runs after each part (a progress window's repaint).
    void finish(const std::function<void()> &betweenParts = {}, qint64 rowsPerPart = 25000,
                qint64 productsPerPart = 2000);
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
