#pragma once
#include "SqlCondition.h"

#include <QString>
#include <QWidget>

namespace Ui {
class StockProfitPage;
}
class DataGrid;
class FunctionKeyDispatcher;
class StockQueryPanel;
class ShellActions;

// The stock and profit page ("库存利润"): per product purchases, sales, stock
// and profit (StockValuationQuery) in one grid, in two views that share grid
// and query panel: the stock view (库存查看, quantities only) and the profit
// view (商品利润, with amounts, stock values, sales cost, profit and rate).
// Rows whose stock now lies below the alarm quantity are drawn red
// (StockAlarm). A title click on 利润率 sorts by the rate's number.
//
// Commands are the handlers below; the menu items stockAction (stock view) and productProfitAction
// (profit view) open the page. "打印(F9)" prints the list report of the view
// (printListReport).
class StockProfitPage : public QWidget
{
    Q_OBJECT
public:
    explicit StockProfitPage(ShellActions &window, QWidget *parent = nullptr);
    ~StockProfitPage() override;

    Ui::StockProfitPage &form() { return *ui; }
    StockQueryPanel *panel() const { return m_panel; }
    DataGrid *grid() const;

    bool stockView() const { return m_stockView; }
    bool allProductsRun() const { return m_allProductsRun; }
    const QString &periodCaption() const { return m_periodCaption; }
    const QString &personCaption() const { return m_personCaption; }
    // The alarm quantity in force: read from the settings at each run of the
    // list and after each stored change of the box.
    double alarmQuantity() const { return m_alarmQuantity; }

    void showStockPage();       // open the stock view
    void showProductProfit();       // open the profit view
    void runSearch();  // open the query panel
    void openYearTotals();      // all products, this year
    void openMonthTotals();   // all products, this month
    void runPanelSearch();  // run the query
    void cancelSearch(); // close the query panel
    void alarmCheckClicked();       // alarm on or off
    void alarmBeforeEditChanged();      // alarm quantity typed
    void alarmBeforeEditLeft();        // alarm quantity left empty
    void salesCostCheckClicked();       // sales-cost columns
    // "打印(F9)": the selected rows in the grid's order, else every row, as
    // the view's report; then the page shows this month's list of all products.
    void printListReport();

private:
    void openView(bool stock);
    void allProductsRun(int kind);
    void bindKeys();
    void repaintGrid();

    Ui::StockProfitPage *ui;
    ShellActions &m_window;
    StockQueryPanel *m_panel;
    FunctionKeyDispatcher *m_keys;
    FunctionKeyDispatcher *m_findKeys;

    bool m_stockView = true;
    bool m_allProductsRun = false; // a year or month run over all products is on
    QString m_periodCaption;
    QString m_personCaption;
    SqlCondition m_shownStatement; // of the list shown, read again by the print
    double m_alarmQuantity = 1;
};

// Puts the page into the main window and wires its menu commands.
void installStockProfitPage(ShellActions &window);
