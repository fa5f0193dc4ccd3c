#pragma once
#include "ActivityItems.h"

#include <QDialog>
#include <functional>

namespace Ui {
class IncomeItemsWindow;
}
class IncomeItemDialog;

// The income and expense items: listed by type (a fixed tree under
// "全部类别") or by a name search, added, edited and deleted through the item
// dialog, and one of them chosen for the income page.
//
// The list's row last clicked is selectedItemId; every list load clears it
// (and disables edit and delete), so edit and delete always act on a row the
// user picked in the list as it stands. After a choice (double-click or
// "选中") pickedName and pickedType hold the item; they are empty at every
// opening until then.
class IncomeItemsWindow : public QDialog
{
    Q_OBJECT
public:
    // dialog: the item dialog, created before this window and kept with it.
    explicit IncomeItemsWindow(IncomeItemDialog &dialog, QWidget *parent = nullptr);
    ~IncomeItemsWindow() override;

    bool pickMode = false;
    QString pickedName;
    QString pickedType;
    QString selectedItemId;

    Ui::IncomeItemsWindow &form() { return *ui; }

    // How the item dialog is shown; modal exec() unless a test replaces it.
    std::function<int(IncomeItemDialog &)> runDialog;

    void prepareOnShow();
    void itemTreeChanged();
    void searchEditChanged();
    void itemsGridRowClicked(int row);
    void itemsGridRowDoubleClicked(int row);
    void addRecord();
    void editRecord();
    void deleteRecords();
    void pickRow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(const ActivityItems::Statement &statement);
    // The tree's chosen type; empty for the root or no node at all.
    QString treeType() const;
    bool pick(int row);
    void showDialog();

    Ui::IncomeItemsWindow *ui;
    IncomeItemDialog &m_dialog;
    ActivityItems::Statement m_shown;
    QString m_clickedName;
    QString m_clickedMemo;
};
