#pragma once
#include "MovementListLoader.h"

#include <QWidget>

namespace Ui {
class SalesPage;
}
class QAction;
class QMenu;
class TFrm_shopmanage;
class TypedSearch;
class FunctionKeyDispatcher;
class MovementQueryPanel;
class MovementPrinting;

// The sales page (销售出货 / 客户退货), driven by the product code: the code
// brings class, name, specs, the last selling price and the stock; the customer
// brings the debt. SalesMode 1 records sales, 2 returns (rows of ypck with a
// negative quantity and total).
class SalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit SalesPage(TFrm_shopmanage &main, QWidget *parent = nullptr);
    ~SalesPage() override;

    Ui::SalesPage &form() { return *ui; }
    const QString &salesStockText() const { return SalesStockText; }
    bool noNegativeStock() const { return NoNegativeStock; }
    const MovementListLoader::Shown &shownList() const { return m_shown; }
    TypedSearch *customerSearch() const { return m_customerSearch; }
    FunctionKeyDispatcher *keys() const { return xskeys; }
    MovementQueryPanel *findPanel() const { return Panel_find; }
    MovementPrinting *printing() const { return m_printing; }

public slots:
    void SBXschClick();    // sale mode
    void MenuItem3Click();
    void MenuItem4Click(); // return mode
    void spSkinTabSheet2Show();
    void xssheetinit();
    void cButton_inClick();
    void BtnEditCKClick();
    void cButton_delClick();
    void DBGridEh2CellClick(int row);
    void btnhyhkClick();        // customer repayment
    void MKHQKClick();          // customer debt statistics
    void xsmrfwClick();         // default record range
    void But_FCodeClick();      // product lookup
    void spSkinButton13Click(); // quick add of a customer
    void MenuItem26Click(); // save the column widths
    void INITCOLUMNClick(); // back to the default widths
    void showRange(int range);
    void ClearSalesEntry();
    // The query panel: open it, and search with its conditions.
    void cButton_findClick();
    void But_findClick();

private:
    void Edit_productNumberChange();
    void Edit_productmodulChange();
    void Com_KhChange();
    void ShowSalesStock();
    void ShowCustomerDebt();
    void writeLastSalePrice(bool customerForm);

    bool testAmountBox(bool price);
    void amountChange(bool price);
    void CEdit_productmoneyExit();
    void CEdit_sumChange();
    void explainOwed();

    void setReturnCaptions(bool returnCaptions);
    bool showingReturnCaptions() const;
    bool returnMode() const;
    void clearEntry(bool keepButtons);
    void setupKeys();
    void showList(MovementListQuery::Request request);
    bool eventFilter(QObject *watched, QEvent *event) override;

    TFrm_shopmanage &m_main;
    Ui::SalesPage *ui;
    TypedSearch *m_customerSearch = nullptr;
    FunctionKeyDispatcher *xskeys = nullptr;
    MovementQueryPanel *Panel_find = nullptr;
    MovementPrinting *m_printing = nullptr;
    QMenu *POPXSJL = nullptr;
    QList<QAction *> m_rangeItems;
    QString SalesStockText;
    bool NoNegativeStock = false;
    MovementListLoader::Shown m_shown;
    bool m_withReturns = false; // the query panel's "sales and returns together"
};
