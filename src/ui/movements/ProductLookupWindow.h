#pragma once
#include "ProductLookupQueries.h"

#include <QDialog>

class DataGrid;
class QAbstractButton;
class QLineEdit;

// What the purchase and the sales lookups share: the searchable grid of every
// purchased product, whose row click, current-row move and every reload take
// that row into the boxes and whose double click confirms; the search box;
// the OK, 查询 and close buttons; and the keys in every control: Esc closes,
// Enter confirms, F2 the first box, F5 the search box, F6 the grid (its
// current row is taken).
class ProductLookupWindow : public QDialog
{
    Q_OBJECT
public:
    // Every opening (run when the window is shown).
    virtual void prepareOnShow() = 0;
    // A grid row becomes the product in the boxes.
    virtual void takeRow(int row) = 0;
    virtual void confirm() = 0;
    virtual void closeWindow() = 0;
    // The search box changed: the grid shows the products containing its text.
    void searchEditChanged();

protected:
    explicit ProductLookupWindow(QWidget *parent);

    // The shared controls of the subclass's form; called once its form is set up.
    struct Controls {
        DataGrid *grid = nullptr;
        QLineEdit *searchEdit = nullptr;
        QWidget *firstBox = nullptr; // F2
        QAbstractButton *okButton = nullptr;
        QAbstractButton *searchButton = nullptr;
        QAbstractButton *closeButton = nullptr;
    };
    void wireControls(const Controls &controls);

    // Loads the grid and takes its first row; false when the statement failed.
    bool loadGrid(const ProductLookup::GridQuery &query);
    // A search found no product.
    virtual void searchFoundNothing() = 0;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusGrid();

    Controls m_controls;
    bool m_loading = false;
};
