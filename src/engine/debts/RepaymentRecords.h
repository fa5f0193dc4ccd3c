#pragma once
#include "Amount.h"
#include "Side.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The data side of the repayment dialog: which partners owe, their open
// movement rows, and paying a typed amount off the ticked rows. The sales side
// (customers) works on the sales rows (ypck, 客户, 出库日期), the purchases side
// (suppliers) on the purchase rows (yprk, 供货商, 入库日期).
//
// Money is handled in exact amounts: the typed amount at six decimals, the
// rows' owed amounts at four, so comparisons and the allocation are exact.
namespace Repayment {

// Names and texts that depend on the side.
struct SideInfo {
    QString table;         // ypck / yprk
    QString partnerColumn; // 客户 / 供货商
    QString dateColumn;    // 出库日期 / 入库日期
    QString partnerWord;   // 客户 / 供货商
    QString kind;          // hkjl.HDLX: 客户还款 / 还供货商款 (also the window caption)
};
SideInfo info(Side side);

// One movement row with a non-zero owed amount, as the dialog's grid shows it.
struct OpenRow {
    qint64 id = 0;
    QString partner;
    Amount owed;      // as stored
    Amount paid;      // as stored
    double total = 0;
    QString productName, productSpec, productCode;
    QString date;     // as stored
};

// Partners whose owed amounts sum to something other than (0, 0.0000001]:
// those with a debt, and those whose returns exceed it. In name order.
QStringList partnersWithDebt(Side side);
// Whether any partner's owed amounts sum to something other than 0 (the
// callers' test before the dialog opens).
bool anyDebt(Side side);

// What typing or picking a partner name finds.
enum class PartnerState {
    Unknown, // no movement row of that name (exact mode only)
    NoDebt,  // exactly one partner found and its owed amounts sum to 0
    Open,    // rows to show
};
// fuzzy: every partner whose name contains the text (literally, without
// regard to case); otherwise the partner named exactly (without regard to case).
PartnerState partnerState(Side side, const QString &partner, bool fuzzy);

// The rows with a non-zero owed amount, ordered by product code, size and id.
QList<OpenRow> openRows(Side side, const QString &partner, bool fuzzy);
// Whether those rows include a negative owed amount (a return offsetting debt).
bool hasNegativeRows(Side side, const QString &partner, bool fuzzy);

// A row of the grid as the pay sees it: in the grid's current order, with its tick.
struct GridRow {
    OpenRow row;
    bool ticked = false;
};

// The grid total: Σ欠款金额 of the rows shown, negative rows included, kept
// at four decimals.
Amount gridTotal(const QList<OpenRow> &rows);

// One paid row: the amount taken off its owed amount, and the row's amounts
// after the pay (at four decimals).
struct Payment {
    OpenRow row;
    Amount amount; // at most six decimals (hkjl.HKJE)
    Amount newPaid;
    Amount newOwed;
};

// The pay's checks, in order, and the allocation.
struct Plan {
    QString refusal;          // the message when refused; empty: go ahead
    bool focusAmount = false; // the refusal is about the typed amount
    QList<Payment> payments;  // in grid order
};
// partnersExist: the partner-list test; rows: the grid in its current order;
// amountText: the amount box's text as typed.
//
// The amount, rounded to six decimals, is spread over the ticked rows in grid
// order, each row's owed amount taken at four decimals: a ticked row with a
// negative owed amount is skipped; a row is paid wholly while the rest covers
// it (to within 0.000001), the last one in part.
Plan plan(Side side, bool partnersExist, const QList<GridRow> &rows, const QString &amountText);

// What goes into every hkjl row of one pay.
struct Receipt {
    QDate date;
    QString handler; // JSR
    QString remark;  // bz
};
// Why the receipt's date cannot be stored: its box's text (dateText) and
// reading (date), named 还款日期; empty while date is valid.
QString receiptDateRefusal(const QString &dateText, const QDate &date);
// Writes a plan in one transaction: each paid row's new paid and owed amounts
// (tick cleared), and one hkjl row per paid row carrying that row's own
// partner. Throws Sql::Error with nothing written when any write fails, or
// when a row no longer exists.
void pay(Side side, const QList<Payment> &payments, const Receipt &receipt);

}
