#pragma once
#include "MovementPage.h"

namespace Ui {
class SalesPage;
}
class QAction;
class TypedSearch;

// The sales page (销售出货 / 客户退货), driven by the product code: the code
// brings class, name, sizes, the last selling price and the stock; the customer
// brings the debt. The main window's salesMode() Movements records sales, Returns returns (rows of ypck with a
// negative quantity and total).
class SalesPage : public MovementPage
{
    Q_OBJECT
public:
    explicit SalesPage(ShellActions &main, QWidget *parent = nullptr);
    ~SalesPage() override;

    Ui::SalesPage &form() { return *ui; }
    const QString &salesStockText() const { return m_salesStockText; }
    TypedSearch *customerSearch() const { return m_customerSearch; }

public slots:
    void showSalesMode();    // sale mode
    void showSales();
    void showCustomerReturn(); // return mode
    void salesTabShown();
    void prepareSalesPage();
    void addRecord();
    void editRecord();
    void salesGridRowClicked(int row);
    void openRepayment();    // customer repayment
    void findProduct();      // product lookup
    void addCustomer(); // quick add of a customer
    void resetColumns(); // back to the default widths
    void clearSalesEntry();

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

    Ui::SalesPage *ui;
    TypedSearch *m_customerSearch = nullptr;
    QString m_salesStockText;
};
