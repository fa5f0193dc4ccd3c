#pragma once
#include "Amount.h"
#include "ReportDataSet.h"
#include "Side.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rows the template prints hand to the report host, read with bound
// statements at the moment of the print: a snapshot the report keeps, however
// the page's list changes afterwards. Every function throws Sql::Error when a
// statement fails.
namespace PrintData {

// The partner column of the side's movement lists: 供货商 or 客户.
QString partnerField(Side side);

// Every row of the statement, its columns named as the statement names them.
ReportDataSet readAll(const SqlCondition &statement);

// The rows of a list statement (with an integer column "id") whose id is in
// ids, in the order of ids; an id the list no longer holds is passed over.
ReportDataSet rowsById(const SqlCondition &list, const QList<qint64> &ids);

// A product as the stock list's rows name it.
struct ProductKey {
    QString code; // 商品编码
    QString spec; // 商品规格
};
// The rows of the stock list whose 商品编码 and 商品规格 are one of the pairs
// (compared without regard to case, as the key columns are), pair by pair in
// the order given; a pair given twice counts once.
ReportDataSet rowsByProduct(const SqlCondition &list, const QList<ProductKey> &products);

// The date column of the side's movement lists: 进货日期, 出货日期, or 退货日期 of returns.
QString dateField(Side side, bool returns);

// The days of the rows' date column as a document shows them: "2024-03-01",
// or "2024-03-01 至 2024-03-03" when the rows span several days; empty when
// no row has a date.
QString dateSpan(const ReportDataSet &rows, const QString &field);

// The KhGHS rows of the side's partners (Peotype '1' customers, '2' suppliers).
ReportDataSet partnerRows(Side side);

// The partners of the rows (their 客户 or 供货商), each once, in the order
// they first appear, compared without regard to case as the database does.
QStringList partnersOf(const ReportDataSet &rows, Side side);

// The partner's owed amounts (欠款金额 of ypck or yprk) added exactly,
// leaving out the rows whose id is in excludedIds. No row: zero.
Amount partnerDebt(Side side, const QString &partner, const QList<qint64> &excludedIds = {});

}
