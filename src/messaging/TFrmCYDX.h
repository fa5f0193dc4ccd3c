#pragma once
#include <QDialog>

namespace Ui {
class TFrmCYDX;
}

// The common message texts: listed, added, changed, deleted and one picked for
// the group SMS window, which reads ChosenText after the dialog returns.
//
// SelectedPhraseId is the row last clicked in the list as it stands; every load
// of the list clears it (and disables 修改 and 删除), so change and delete act
// only on a row the user picked, never on a row from an earlier opening.
class TFrmCYDX : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCYDX(QWidget *parent = nullptr);
    ~TFrmCYDX() override;

    QString ChosenText;
    QString SelectedPhraseId;

    Ui::TFrmCYDX &form() { return *ui; }

    void FormShow();
    void DBGridEh1CellClick(int row);
    void DBGridEh1DblClick(int row);
    void cButton_inClick();
    void BtnEditCKClick();
    void cButton_delClick();
    void sbxzClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    int selectedRow() const; // the row of SelectedPhraseId, -1 when gone

    Ui::TFrmCYDX *ui;
};
