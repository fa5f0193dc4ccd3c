#pragma once
#include "PeriodCondition.h"
#include "RepaymentRecords.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

// The statements of the debt and repayment statistics windows. The sales side
// reads the sales rows (ypck) and the "客户还款" records of hkjl, the
// purchases side the purchase rows (yprk) and the "还供货商款" records.
//
// A row carries a debt when 欠款金额 <> 0 (served by the partial indexes on
// the owed rows) and also at money precision (round(x, 4) <> 0), so a debt and
// its full return leave no float residue that lists the partner. Typed texts
// are bound "LIKE ? ESCAPE '\'" substring tests.
namespace DebtStatistics {

// Column names of the lists that depend on the side.
struct Columns {
    QString partner;  // 客户 / 供货商
    QString date;     // 出货日期 / 进货日期
    QString quantity; // 出货数量 / 进货数量
};
Columns columns(Side side);

// One row per partner whose owed amounts in the period do not sum to 0:
// partner, 合计, 已付金额, 欠款金额; largest total first. An empty partner
// text tests nothing.
SqlCondition debtMaster(Side side, const PeriodValues &period, const QString &partnerText);
// The movement rows of the period that carry a debt, newest first.
SqlCondition debtDetail(Side side, const PeriodValues &period, const QString &partnerText);
// The rows of debtDetail whose partner is partner (compared as the column
// compares, without regard to case), with the row's ID last as "id".
SqlCondition debtDetailOf(Side side, const PeriodValues &period, const QString &partnerText, const QVariant &partner);
// Partners with a debt, for the debt filter's list; in name order.
QStringList debtPartners(Side side);

// The repayment filter; empty texts test nothing.
struct RepaymentFilter {
    PeriodValues period;
    QString partner;
    QString documentNumber; // djh
    QString memo;           // bz
};
// The repayment records of the side, latest repayment date first (then the
// latest entered): id, partner, 还款日期, 还款金额, 经手人, 商品名称, 商品规格,
// 商品编码, the movement date, 单据号, 备注.
SqlCondition repayments(Side side, const RepaymentFilter &filter);
// Partners that have repayment records of the side, in name order.
QStringList repaymentPartners(Side side);

// What a press of "删除历史还款记录" leads to, before anything is written.
struct DeleteDecision {
    QString refusal;      // message when refused ("您无此权限。", "请指定要删除的记录。")
    bool disableButton = false;
    QString question;     // the Yes/No question when not refused
    QList<qint64> ids;    // the records to delete
};
// noEdit: the user may not delete; clickedId: the record last clicked (0:
// none since the list was loaded); selectedIds: the rows selected in the grid.
// Several selected rows are deleted together; otherwise the clicked record.
DeleteDecision decideDelete(bool noEdit, qint64 clickedId, const QList<qint64> &selectedIds);

// Deletes the records of the side's kind in one transaction; the number of
// records deleted. Throws Sql::Error with nothing deleted when a delete fails.
// The movement rows' paid and owed amounts are left as they are.
int deleteRepayments(Side side, const QList<qint64> &ids);

}
