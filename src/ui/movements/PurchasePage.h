#pragma once
#include "MovementPage.h"

namespace Ui {
class PurchasePage;
}
class QAction;
class QComboBox;
class TypedSearch;

// The purchase page (采购进货 / 采购退货): entry fields above the record list.
// The main window's purchaseMode() Movements records purchases, Returns purchase returns (rows of yprk with a
// negative quantity and total).
class PurchasePage : public MovementPage
{
    Q_OBJECT
public:
    explicit PurchasePage(ShellActions &main, QWidget *parent = nullptr);
    ~PurchasePage() override;

    Ui::PurchasePage &form() { return *ui; }
    const QString &purchaseStockText() const { return m_purchaseStockText; }
    TypedSearch *classSearch() const { return m_classSearch; }
    TypedSearch *supplierSearch() const { return m_supplierSearch; }

public slots:
    // Commands.
    void showPurchaseMode();   // purchase mode
    void showPurchase();
    void showPurchaseReturn(); // return mode
    void purchaseTabShown();
    void preparePurchasePage();
    void addRecord();
    void editRecord();
    void purchaseGridRowClicked(int row);
    void openRepayment(); // supplier repayment
    void addSupplier(); // quick add of a supplier
    void clearPurchaseEntry();

private:
    // Amount boxes.
    void priceEditChanged();
    void quantityEditChanged();
    bool testAmountBox(bool price);
    void amountExit(bool price);
    void totalEditChanged();
    void owedLabelClicked();

    // Product boxes.
    void productClassChanged();
    void productNameChanged();
    void productSpecChanged();
    void productCodeChanged();
    void productClassClicked();
    void productNameClicked();
    void productSpecClicked();
    void productCodeLeft();
    void supplierBoxChanged(const QString &text);
    void showStock(bool roundedPurchases);
    // onlyFromSupplier: the supplier box changed, so the other two rules run only
    // while the price box is empty or "0".
    void writeLastPrice(bool onlyFromSupplier);

    bool returnMode() const;
    void resetAfterSave(bool clearClass);
    void clearEntryFields();
    void clearAmounts();
    void setupKeys();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Ui::PurchasePage *ui;
    TypedSearch *m_classSearch = nullptr;
    TypedSearch *m_nameSearch = nullptr;
    TypedSearch *m_specSearch = nullptr;
    TypedSearch *m_supplierSearch = nullptr;
    QString m_purchaseStockText;
};
