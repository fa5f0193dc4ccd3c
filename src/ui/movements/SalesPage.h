#pragma once
#include "MovementListLoader.h"

#include <QWidget>

namespace Ui {
class SalesPage;
}
class QAction;
class QMenu;
class MainWindow;
class TypedSearch;
class FunctionKeyDispatcher;
class MovementQueryPanel;
class MovementPrinting;
class MovementPageCommon;

// The sales page (销售出货 / 客户退货), driven by the product code: the code
// brings class, name, sizes, the last selling price and the stock; the customer
// brings the debt. The main window's salesMode() 1 records sales, 2 returns (rows of ypck with a
// negative quantity and total).
class SalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit SalesPage(MainWindow &main, QWidget *parent = nullptr);
    ~SalesPage() override;

    Ui::SalesPage &form() { return *ui; }
    const QString &salesStockText() const { return m_salesStockText; }
    bool noNegativeStock() const { return m_noNegativeStock; }
    const MovementListLoader::Shown &shownList() const;
    TypedSearch *customerSearch() const { return m_customerSearch; }
    FunctionKeyDispatcher *keys() const { return m_keys; }
    MovementQueryPanel *findPanel() const;
    MovementPrinting *printing() const;

public slots:
    void showSalesMode();    // sale mode
    void showSales();
    void showCustomerReturn(); // return mode
    void salesTabShown();
    void prepareSalesPage();
    void addRecord();
    void editRecord();
    void deleteRecords();
    void salesGridRowClicked(int row);
    void openRepayment();        // customer repayment
    void openCustomerDebts();          // customer debt statistics
    void chooseDefaultRange();         // default record range
    void findProduct();      // product lookup
    void addCustomer(); // quick add of a customer
    void saveColumnWidths();
    void resetColumns(); // back to the default widths
    void showRange(int range);
    void clearSalesEntry();
    // The query panel: open it, and search with its conditions.
    void runSearch();
    void runPanelSearch();

private:
    void productCodeChanged();
    void productSpecChanged();
    void customerBoxChanged();
    void showSalesStock();
    void showCustomerDebt();
    void writeLastSalePrice(bool customerForm);

    bool testAmountBox(bool price);
    void amountChange(bool price);
    void priceEditLeft();
    void paidEditChanged();
    void explainOwed();

    bool returnMode() const;
    void clearEntry(bool keepButtons);
    void setupKeys();
    bool eventFilter(QObject *watched, QEvent *event) override;

    MainWindow &m_main;
    Ui::SalesPage *ui;
    TypedSearch *m_customerSearch = nullptr;
    FunctionKeyDispatcher *m_keys = nullptr;
    MovementPageCommon *m_common = nullptr;
    QString m_salesStockText;
    bool m_noNegativeStock = false;
};
