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
class TFrm_shopmanage;

// The stock and profit page ("库存利润"): per product purchases, sales, stock
// and profit (StockValuationQuery) in one grid, in two views that share grid
// and query panel: the stock view (库存查看, quantities only) and the profit
// view (商品利润, with amounts, stock values, sales cost, profit and rate).
// Rows whose stock now lies below the alarm quantity are drawn red
// (StockAlarm). A title click on 利润率 sorts by the rate's number.
//
// Commands are the handlers below; the menu items N17 (stock view) and N19
// (profit view) open the page. "打印(F9)" prints the list report of the view
// (printListReport).
class StockProfitPage : public QWidget
{
    Q_OBJECT
public:
    explicit StockProfitPage(TFrm_shopmanage &window, QWidget *parent = nullptr);
    ~StockProfitPage() override;

    Ui::StockProfitPage &form() { return *ui; }
    StockQueryPanel *panel() const { return m_panel; }
    DataGrid *grid() const;

    bool stockView() const { return StockView; }
    int allProductsFlag() const { return AllProductsFlag; }
    const QString &periodKindCaption() const { return PeriodKindCaption; }
    const QString &periodCaption() const { return PeriodCaption; }
    const QString &personCaption() const { return PersonCaption; }
    // The alarm quantity in force: read from the settings at each run of the
    // list and after each stored change of the box.
    double alarmQuantity() const { return m_alarmQuantity; }

    void SBKCCKClick();       // open the stock view
    void SBKCLRClick();       // open the profit view
    void BtnFindXSTJClick();  // open the query panel
    void SBKCALLClick();      // all products, this year
    void sbqbspbytjClick();   // all products, this month
    void ButXstjFindClick();  // run the query
    void spSkinButton11Click(); // close the query panel
    void RbkcbjClick();       // alarm on or off
    void EDKCSLChange();      // alarm quantity typed
    void EDKCSLExit();        // alarm quantity left empty
    void RBXSCBClick();       // sales-cost columns
    // "打印(F9)": the selected rows in the grid's order, else every row, as
    // the view's report; then the page shows this month's list of all products.
    void printListReport();

private:
    void openView(bool stock);
    void allProductsRun(int kind);
    void bindKeys();
    void repaintGrid();

    Ui::StockProfitPage *ui;
    TFrm_shopmanage &m_window;
    StockQueryPanel *m_panel;
    FunctionKeyDispatcher *m_keys;
    FunctionKeyDispatcher *m_findKeys;

    bool StockView = true;
    int AllProductsFlag = 0;
    QString PeriodKindCaption;
    QString PeriodCaption;
    QString PersonCaption;
    SqlCondition m_shownStatement; // of the list shown, read again by the print
    double m_alarmQuantity = 1;
};

// Puts the page into the main window and wires its menu commands.
void installStockProfitPage(TFrm_shopmanage &window);
