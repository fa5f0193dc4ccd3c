#pragma once
#include "MovementListLoader.h"

#include <QWidget>

namespace Ui {
class PurchasePage;
}
class QAction;
class QComboBox;
class QMenu;
class MainWindow;
class TypedSearch;
class FunctionKeyDispatcher;
class MovementQueryPanel;
class MovementPrinting;
class MovementPageCommon;

// The purchase page (采购进货 / 采购退货): entry fields above the record list.
// The main window's purchaseMode() 1 records purchases, 2 purchase returns (rows of yprk with a
// negative quantity and total).
class PurchasePage : public QWidget
{
    Q_OBJECT
public:
    explicit PurchasePage(MainWindow &main, QWidget *parent = nullptr);
    ~PurchasePage() override;

    Ui::PurchasePage &form() { return *ui; }
    const QString &purchaseStockText() const { return m_purchaseStockText; }
    bool noNegativeStock() const { return m_noNegativeStock; }
    const MovementListLoader::Shown &shownList() const;
    QMenu *rangeMenu() const;
    FunctionKeyDispatcher *keys() const { return m_keys; }
    TypedSearch *classSearch() const { return m_classSearch; }
    TypedSearch *supplierSearch() const { return m_supplierSearch; }
    MovementQueryPanel *findPanel() const;
    MovementPrinting *printing() const;

public slots:
    // Commands.
    void showPurchaseMode();   // purchase mode
    void showPurchase();
    void showPurchaseReturn(); // return mode
    void purchaseTabShown();
    void preparePurchasePage();
    void addRecord();
    void editRecord();
    void deleteRecords();
    void purchaseGridRowClicked(int row);
    void saveColumnWidths();
    void openRepayment();        // supplier repayment
    void openSupplierDebts();         // supplier debt statistics
    void chooseDefaultRange();         // default record range
    void addSupplier(); // quick add of a supplier
    // Record ranges 0 all ... 5 last year.
    void showRange(int range);
    void clearPurchaseEntry();
    // The query panel: open it, and search with its conditions.
    void runSearch();
    void runPanelSearch();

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

    MainWindow &m_main;
    Ui::PurchasePage *ui;
    TypedSearch *m_classSearch = nullptr;
    TypedSearch *m_nameSearch = nullptr;
    TypedSearch *m_specSearch = nullptr;
    TypedSearch *m_supplierSearch = nullptr;
    FunctionKeyDispatcher *m_keys = nullptr;
    MovementPageCommon *m_common = nullptr;
    QString m_purchaseStockText;
    bool m_noNegativeStock = false;
};
