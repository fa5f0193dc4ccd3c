#pragma once
#include "ProductLookupWindow.h"
#include "ProductTargets.h"

#include <memory>

namespace Ui {
class PurchaseProductLookup;
}

// The purchase lookup (快速录入商品编码进行采购登记), modeless: a code typed at
// the top (or a row taken from the searchable grid of every purchased product)
// shows its class and name and lists its sizes; confirming writes class, name,
// size and code into the purchase page's boxes and hides the window. A code
// that no purchase carries is refused with a message. F2 goes to the code box.
class PurchaseProductLookup : public ProductLookupWindow
{
    Q_OBJECT
public:
    explicit PurchaseProductLookup(QWidget *parent = nullptr);
    ~PurchaseProductLookup() override;

    Ui::PurchaseProductLookup &form() { return *ui; }
    // Where a confirmed product goes; the window keeps it.
    void setTarget(std::unique_ptr<PurchaseProductTarget> target);

    // Every opening: the whole product list, an empty code box with the focus.
    void prepareOnShow() override;
    // The code box changed: class, name and the sizes of that code.
    void productCodeChanged();
    void takeRow(int row) override;
    void confirm() override;
    void closeWindow() override;

protected:
    // The code box is emptied.
    void searchFoundNothing() override;

private:
    Ui::PurchaseProductLookup *ui;
    std::unique_ptr<PurchaseProductTarget> m_target;
};

// The purchase page's "查找商品(F11)": the one purchase lookup (created on
// first use, over page's window) shown modeless and brought to the front,
// writing into target from now on.
void showPurchaseLookup(QWidget *page, std::unique_ptr<PurchaseProductTarget> target);
