#pragma once
#include "PersonProfitQuery.h"

#include <QWidget>
#include <memory>

namespace Ui {
class PersonProfitPage;
}
class DataGrid;
class FunctionKeyDispatcher;
class GridRowDetail;
class PersonProfitRun;
class PersonProfitPanel;
class ShellActions;

// The customer profit page ("客户利润") or the employee sales-performance page
// ("员工销售业绩"): one master row per customer or employee (PersonProfitQuery)
// and, under the "+" of a master row, that row's sales. A run works the unit
// costs out once (PersonProfitRun) and reads the master rows into memory; the
// sales of a row are read when its "+" opens, as the grid shows them.
//
// Launchers on the page: 商品利润 (F2, menu productProfitAction), 客户利润 (F3, customerProfitAction),
// 员工利润 (F4, employeeProfitAction), 员工提成 (F10, commissionAction). "打印(F9)" prints the
// master rows with every one's sales (printReport).
class PersonProfitPage : public QWidget
{
    Q_OBJECT
public:
    PersonProfitPage(ShellActions &window, PersonProfitQuery::Grouping grouping, QWidget *parent = nullptr);
    ~PersonProfitPage() override;

    Ui::PersonProfitPage &form() { return *ui; }
    PersonProfitPanel *panel() const { return m_panel; }
    DataGrid *masterGrid() const;
    DataGrid *detailGrid() const;
    GridRowDetail *rowDetail() const { return m_rowDetail; }
    PersonProfitQuery::Grouping grouping() const { return m_grouping; }
    // 1 only while a shortcut runs: the customer and seller boxes are ignored.
    int everyoneFlag() const { return m_everyoneFlag; }
    QString caption() const;

    void open();        // the menu command: rights, page, this month for everyone
    void findClick();   // open the query panel
    void runClick();    // run with the panel's conditions
    void cancelClick(); // close the query panel
    void allClick();    // everyone, all time
    void monthClick();  // everyone, this month
    // "打印(F9)": KHLR.chm or YGLR.chm over the master rows of the last run and
    // the sales of every one of them (read again, not only the rows shown),
    // titled with the caption.
    void printReport();

private:
    void nameControls();
    void bindKeys();
    void everyoneRun(PeriodKind kind);
    void loadDetail(int row);
    // Closes the grids and drops the last run's cost table.
    void releaseRun();

    Ui::PersonProfitPage *ui;
    ShellActions &m_window;
    PersonProfitQuery::Grouping m_grouping;
    PersonProfitPanel *m_panel;
    FunctionKeyDispatcher *m_keys;
    FunctionKeyDispatcher *m_findKeys;
    int m_everyoneFlag = 0;
    GridRowDetail *m_rowDetail;
    std::unique_ptr<PersonProfitRun> m_run; // of the rows shown
};

// Puts both pages into the main window and wires customerProfitAction, employeeProfitAction and the
// commission command commissionAction.
void installPersonProfitPages(ShellActions &window);
