#pragma once
#include <QDialog>

namespace Ui {
class IncomeItemDialog;
}

// The dialog that adds one income or expense item or edits one: its type (one
// of the six fixed types, picked from a tree), its name and a remark. The item
// list window sets the mode and the fields before showing it.
class IncomeItemDialog : public QDialog
{
    Q_OBJECT
public:
    explicit IncomeItemDialog(QWidget *parent = nullptr);
    ~IncomeItemDialog() override;

    // What the save does: add an item, or rewrite the item of editedId.
    enum class Mode { Add, Edit };
    Mode mode = Mode::Add;
    qint64 editedId = -1;
    // The trimmed name when the dialog was shown.
    QString shownName;

    Ui::IncomeItemDialog &form() { return *ui; }

    void prepareOnShow();
    // "...": shows or hides the type tree.
    void browse();
    // "保存": checks and stores; the dialog closes after a store and after a
    // failure alike, and stays open for a missing or duplicate name. Accepted
    // only when the item was stored.
    void saveEntry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::IncomeItemDialog *ui;
};
