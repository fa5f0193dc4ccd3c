#pragma once
#include "RepaymentRecords.h"

#include <QDialog>
#include <QList>

namespace Ui {
class RepaymentDialog;
}

// The repayment dialog: a customer pays against its sales rows, or the shop
// pays a supplier against its purchase rows. The user picks the partner, ticks
// owed rows (one by one, or all with 全部还清), types the amount and pays; the
// amount is spread over the ticked rows in grid order (see Repayment::plan).
//
// Ticks live only in the grid: nothing is stored until the pay, and closing
// the dialog forgets them.
class RepaymentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RepaymentDialog(QWidget *parent = nullptr);
    ~RepaymentDialog() override;

    // Set by the caller before showing.
    Side side = Side::Sales;
    QString currentUserName;
    bool lockOperator = false; // the handler box cannot be changed

    Ui::RepaymentDialog &form() { return *ui; }

    // Prepares every control for a new opening (also run by showEvent).
    void prepareOnShow();
    // The partner box's text changed, or an item of it was picked.
    void debtorBoxChanged();
    // 模糊查询: the rows of every partner whose name contains the text.
    void runSearch();
    // 全部还清 / 取消全部还清.
    void payAll();
    // A click on a grid cell; tickToggled: the grid itself toggled the tick of
    // that row in this click (a click on the tick box).
    void debtsGridRowClicked(int row, int column, bool tickToggled);
    // 还款.
    void repay();

    // Whether the next row click may tick the row and add its owed amount.
    bool amountBoxWasEmpty() const { return m_amountBoxWasEmpty; }
    bool fuzzyMode() const { return m_fuzzyMode; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadOpenRows(const QString &partner, bool fuzzy, bool updateDebtLabel = true);
    void showNegativeDebts(const QString &partner);
    void showRows(const QList<Repayment::OpenRow> &rows);
    void clearGrid();
    void resetAmount();
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    QList<Repayment::GridRow> gridRows() const;
    QString partnerText() const;

    Ui::RepaymentDialog *ui;
    QList<Repayment::OpenRow> m_rows; // by id through the grid's "id" column
    bool m_fuzzyMode = false;
    bool m_amountBoxWasEmpty = true;
    bool m_settingTicks = false;
    int m_toggledRow = -1; // the row the grid toggled in the click being handled
};

// Opens the repayment dialog for the purchase page (Supplier) or the sales page
// (Customer). The caller has already refused a user with the noRepayment
// restriction (permitChange). Shows "没有需要还款的客户" / "没有需要还款的供货商"
// and returns false when nobody owes anything; otherwise shows the dialog
// modally and returns true when it closed after a pay (the caller then
// re-initialises its page).
bool runRepaymentDialog(QWidget *parent, Side side, const QString &currentUserName, bool lockOperator);
