#pragma once
#include <QDialog>

namespace Ui {
class TFrmHdmc;
}

// The dialog that adds one income or expense item or edits one: its type (one
// of the six fixed types, picked from a tree), its name and a remark. The item
// list window sets the mode and the fields before showing it.
class TFrmHdmc : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmHdmc(QWidget *parent = nullptr);
    ~TFrmHdmc() override;

    // 0: the save adds an item; 1: it rewrites the item of EditedId.
    int EditMode = 0;
    qint64 EditedId = -1;
    // The trimmed name when the dialog was shown.
    QString ShownName;

    Ui::TFrmHdmc &form() { return *ui; }

    void FormShow();
    // "...": shows or hides the type tree.
    void spSkinButton2Click();
    // "保存": checks and stores; the dialog closes after a store and after a
    // failure alike, and stays open for a missing or duplicate name. Accepted
    // only when the item was stored.
    void spSkinButton7Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TFrmHdmc *ui;
};
