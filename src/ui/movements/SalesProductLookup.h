#pragma once
#include "ProductLookupWindow.h"
#include "ProductTargets.h"

#include <functional>
#include <memory>

namespace Ui {
class SalesProductLookup;
}

// The sales lookup (商品编码查询), modal. A product is chosen by the cascade
// class -> name -> size -> code (each choice selects the first item of the
// next list), by typing a code (class and name follow), or by taking a row of
// the searchable grid. Confirming a chosen product writes its code into the
// sales page and selects its size there; confirming without one searches the
// grid with the four boxes as patterns and asks the user to pick a row. F2
// goes to the class box.
class SalesProductLookup : public ProductLookupWindow
{
    Q_OBJECT
public:
    explicit SalesProductLookup(QWidget *parent = nullptr);
    ~SalesProductLookup() override;

    Ui::SalesProductLookup &form() { return *ui; }
    // Where a confirmed product goes; the window keeps it.
    void setTarget(std::unique_ptr<SalesProductTarget> target);

    // The four boxes hold a product taken from the lists or the grid; cleared
    // whenever the code text changes.
    bool productChosen = false;
    ProductLookup::Product boxes() const;

    // Every opening: nothing chosen, the whole product list, empty boxes and
    // search text, the class list filled, the focus in the search box.
    void prepareOnShow() override;
    // The cascade: a class, name or size picked from its list.
    void productClassClicked();
    void productNameClicked();
    void productSpecClicked();
    // The code text changed.
    void productCodeChanged();
    void takeRow(int row) override;
    void confirm() override;
    void closeWindow() override;

protected:
    // The four boxes are emptied.
    void searchFoundNothing() override;

private:
    void clearBoxes();

    Ui::SalesProductLookup *ui;
    std::unique_ptr<SalesProductTarget> m_target;
};

// The sales page's "查找商品(F11)" and the double click on its code box. With
// no purchase stored yet there is nothing to look up: the user is asked
// whether to open the purchase entry instead, and openPurchaseEntry runs on
// Yes. Otherwise the one sales lookup (created on first use, over page's
// window) is shown modally, writing into target.
void openSalesLookup(QWidget *page, std::unique_ptr<SalesProductTarget> target,
                     const std::function<void()> &openPurchaseEntry);
// The lookup, or nullptr before the first use.
SalesProductLookup *salesLookup();
