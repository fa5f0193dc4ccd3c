#pragma once
#include <QDialog>

namespace Ui {
class PhrasesDialog;
}

// The common message texts: listed, added, changed, deleted and one picked for
// the group SMS window, which reads chosenText after the dialog returns.
//
// selectedPhraseId is the row last clicked in the list as it stands; every load
// of the list clears it (and disables 修改 and 删除), so change and delete act
// only on a row the user picked, never on a row from an earlier opening.
class PhrasesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PhrasesDialog(QWidget *parent = nullptr);
    ~PhrasesDialog() override;

    QString chosenText;
    QString selectedPhraseId;

    Ui::PhrasesDialog &form() { return *ui; }

    void prepareOnShow();
    void phrasesGridRowClicked(int row);
    void phrasesGridRowDoubleClicked(int row);
    void addRecord();
    void editRecord();
    void deleteRecords();
    void pickRow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    int selectedRow() const; // the row of selectedPhraseId, -1 when gone

    Ui::PhrasesDialog *ui;
};
