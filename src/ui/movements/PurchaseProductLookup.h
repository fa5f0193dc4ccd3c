#pragma once
#include "ProductLookupQueries.h"
#include "ProductTargets.h"

#include <QDialog>
#include <memory>

namespace Ui {
class PurchaseProductLookup;
}

// The purchase lookup (快速录入商品编码进行采购登记), modeless: a code typed at
// the top (or a row taken from the searchable grid of every purchased product)
// shows its class and name and lists its specs; confirming writes class, name,
// spec and code into the purchase page's boxes and hides the window. A code
// that no purchase carries is refused with a message.
//
// Keys in every control: Esc closes, Enter confirms, F2 code box, F5 search
// box, F6 the grid (its current row is taken). A row click, moving the grid's
// current row and every reload of the grid take that row into the boxes; a
// double click confirms.
class PurchaseProductLookup : public QDialog
{
    Q_OBJECT
public:
    explicit PurchaseProductLookup(QWidget *parent = nullptr);
    ~PurchaseProductLookup() override;

    Ui::PurchaseProductLookup &form() { return *ui; }
    // Where a confirmed product goes; the window keeps it.
    void setTarget(std::unique_ptr<PurchaseProductTarget> target);

    // Every opening: the whole product list, an empty code box with the focus.
    void prepareOnShow();
    // The code box changed: class, name and the specs of that code.
    void productCodeChanged();
    // A grid row becomes the product in the boxes.
    void takeRow(int row);
    // The search box changed: the grid shows the products containing its text.
    void searchEditChanged();
    void confirm();
    void closeWindow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadGrid(const ProductLookup::GridQuery &query);
    void focusGrid();

    Ui::PurchaseProductLookup *ui;
    std::unique_ptr<PurchaseProductTarget> m_target;
    bool m_loading = false;
};

// The purchase page's "查找商品(F11)": the one purchase lookup (created on
// first use, over page's window) shown modeless and brought to the front,
// writing into target from now on.
void showPurchaseLookup(QWidget *page, std::unique_ptr<PurchaseProductTarget> target);
// The lookup, or nullptr before the first use.
PurchaseProductLookup *purchaseLookup();
