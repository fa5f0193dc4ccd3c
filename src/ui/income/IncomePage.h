#pragma once
#include "GridPrinter.h"
#include "IncomeRecords.h"

#include <QWidget>
#include <functional>

namespace Ui {
class IncomePage;
}
class FinalProfitPanel;
class PeriodSelector;
class QButtonGroup;
class QPushButton;
class ShellActions;
class IncomeItemsWindow;
class IncomeItemDialog;
class TypedSearch;

// The income and expenses page: entries of other income and expenses (wages,
// rent, taxes...) under an item "name(type)", with partner, amount, operator,
// date and remark. Expenses are stored negative. A hidden query panel filters
// the list or totals it per activity.
//
// Edit and delete act on the main window's selectedRecordId() (delete on the
// selected rows when several are selected); every list load clears it.
// Keys: F2 add, F3 delete, F4 edit, F5 all, F6 query panel, F7 (no export),
// F8 print; in the panel F5 all, F6 search, Esc close.
class IncomePage : public QWidget
{
    Q_OBJECT
public:
    explicit IncomePage(ShellActions &window, QWidget *parent = nullptr);
    ~IncomePage() override;

    Ui::IncomePage &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }
    // The final-profit summary under the list.
    FinalProfitPanel *finalProfit() const { return m_finalProfit; }
    // The item windows, created on first use of "新增活动名称".
    IncomeItemsWindow *itemWindow() const { return m_itemWindow; }
    // How the item window is shown; modal exec() unless a test replaces it.
    std::function<int(IncomeItemsWindow &)> runItemWindow;
    // Whether the list shows the per-activity totals.
    bool showsTotals() const { return m_showsTotals; }

    void incomeTabShown();
    void showAllRecords();
    void addRecord();
    void editRecord();
    void deleteRecords();
    void incomeGridRowClicked(int row);
    void openSearch();
    void kindOptionClicked();
    void runSearch();
    void cancelSearch();
    // The list's printout: title, the company lines of the print header
    // settings (top1, top2) above, the address (top3) and the day below.
    GridPrintOptions printOptions() const;
    void printList();
    void addItem();
    void addPartner();

private:
    void wireKeys();
    void fillActivityLists();
    IncomeRecords::Entry entry() const;
    IncomeRecords::Kind kind() const;
    // The row picked for an edit or delete; empty (after the message) when the
    // user may not change rows or none is picked. A refused command is disabled.
    QString pickedRecordFor(QPushButton *command);
    bool loadEntries(const SqlCondition &statement);
    void afterLoad();
    void focusActivity();

    ShellActions &m_window;
    Ui::IncomePage *ui;
    PeriodSelector *m_period;
    FinalProfitPanel *m_finalProfit;
    QButtonGroup *m_kinds;
    QButtonGroup *m_detail;
    TypedSearch *m_partnerSearch = nullptr;
    IncomeItemDialog *m_itemDialog = nullptr;
    IncomeItemsWindow *m_itemWindow = nullptr;
    bool m_showsTotals = false;
    SqlCondition m_shownStatement;
};

// Puts the page in place and opens it with its command's right.
void installIncomePage(ShellActions &window);
