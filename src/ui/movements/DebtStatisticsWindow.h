#pragma once
#include "DebtStatisticsQuery.h"
#include "GridPrinter.h"

#include <QDialog>

class DataGrid;
class FunctionKeyDispatcher;
class GridRowDetail;
class PeriodSelector;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The debt and repayment statistics window of customers ("客户欠款还款统计",
// object name customerDebtsWindow) or suppliers ("供货商欠款还款统计", supplierDebtsWindow).
//
// Tab "欠款统计": one row per partner with debt (m_debtorsGrid), its movement
// rows with debt under its "+" (m_debtRowsGrid, read when the row opens);
// filter panel m_debtFilterPanel by partner and period. Tab "还款统计": the
// repayment records (m_repaymentsGrid); filter panel m_repaymentFilterPanel by
// period, partner, document number and memo; "删除历史还款记录" deletes records (never the movement rows'
// amounts). Esc closes from every control.
//
// The opener sets noEdit, lockOperator and currentUserName before showing it;
// each showing opens the debts tab and loads all debts.
class DebtStatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DebtStatisticsWindow(Side side, QWidget *parent = nullptr);
    ~DebtStatisticsWindow() override;

    Side side() const { return m_side; }

    // Fields set by the opener.
    bool noEdit = false;
    bool lockOperator = false; // kept for the opener's sake; nothing here changes the operator
    QString currentUserName;

    // Controls, built in code; the tests and the commands reach them through
    // form(). Their object names are the old program's (pgqkhk, plqkcx, Com_Kh1,
    // EDDJH, ...).
    struct Form
    {
        QTabWidget *tabs;
        DataGrid *debtorsGrid, *debtRowsGrid, *repaymentsGrid;
        GridRowDetail *rowDetail;
        QPushButton *allDebtsButton, *openDebtSearchButton, *exportDebtsButton, *printDebtsButton, *closeDebtsButton;
        QWidget *debtFilterPanel;
        QLabel *debtPartnerLabel;
        QComboBox *debtPartnerBox;
        PeriodSelector *debtPeriodSelector;
        QPushButton *debtSearchButton, *debtSearchAllButton, *debtSearchCancelButton;
        QPushButton *allRepaymentsButton, *openRepaymentSearchButton, *exportRepaymentsButton, *printRepaymentsButton, *deleteRepaymentsButton, *closeRepaymentsButton;
        QWidget *repaymentFilterPanel;
        QLabel *repaymentPartnerLabel;
        QComboBox *repaymentPartnerBox;
        PeriodSelector *repaymentPeriodSelector;
        QLineEdit *documentNumberEdit, *noteEdit;
        QPushButton *repaymentSearchButton, *repaymentSearchAllButton, *repaymentSearchCancelButton;
    };
    Form &form() { return m_form; }

    // Commands.
    bool showAllDebts();    // all debts
    void openDebtSearch();     // shows the debt filter panel
    bool runDebtSearch();   // filtered debts; false when refused or failed
    bool showAllRepayments();    // all repayments
    void openRepaymentSearch(); // shows the repayment filter panel
    bool runRepaymentSearch();     // filtered repayments; false when refused or failed
    void exportDebts();   // export the partner rows
    void exportRepayments();   // export the repayment records
    void printDebts();   // debt report: the partner rows, each with its owed rows
    void printRepayments();   // print the repayment records
    // Deletes history records; the number deleted.
    int deleteRepaymentRecords();

    GridPrintOptions repaymentPrintOptions() const;
    qint64 clickedRepaymentId() const { return m_clickedId; }
    // What a click on a repayment row does (keeps its id).
    void repaymentsGridRowClicked(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void bindKeys();
    bool loadDebts(const PeriodValues &period, const QString &partner);
    void loadDebtRows(int row);
    bool loadRepayments(const DebtStatistics::RepaymentFilter &filter);
    QString reportTitle() const;

    Form m_form;
    Side m_side;
    FunctionKeyDispatcher *m_keys;
    qint64 m_clickedId = 0;
    DebtStatistics::RepaymentFilter m_lastRepayments;
    // The filter of the debts shown, which the debt report reads again.
    PeriodValues m_debtPeriod;
    QString m_debtPartner;
};

// Opens the window of the side, application-modal (shown without waiting);
// it is created on the parent at first use and kept, and every opening loads
// all debts again. noRepayment or statisticsRight are the caller's tests; the caller
// also says whether "删除历史还款记录" is offered this time.
void showDebtStatistics(QWidget *parent, Side side, const QString &currentUserName, bool lockOperator,
                        bool noEdit, bool deleteShown);
// The window of the side on parent, created when missing (not shown).
DebtStatisticsWindow *debtStatisticsWindow(QWidget *parent, Side side);
