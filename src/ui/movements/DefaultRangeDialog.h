#pragma once
#include "Side.h"

#include <QDialog>

namespace Ui {
class DefaultRangeDialog;
}
class QButtonGroup;

// The default record range of the purchase list (CGJHJL) or the sales list
// (XSCHJL), section "Sys" of filename.ini: 0 all, 1 today, 2 this month,
// 3 this year. Last month and last year are valid ranges too but are not
// offered here; a stored one of those shows no choice and stays as it is
// unless the user picks another.
class DefaultRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DefaultRangeDialog(QWidget *parent = nullptr);
    ~DefaultRangeDialog() override;

    // Set by the caller before showing: whose list's range is edited.
    Side side = Side::Purchases;

    Ui::DefaultRangeDialog &form() { return *ui; }
    QString settingsKey() const;
    // The stored number of the range picked (RecordRange::toStored), -1 when none.
    int selectedRange() const;
    void selectRange(int range);

    // Shows the stored range (also run when the dialog is shown).
    void prepareOnShow();
    // OK: stores the range when it changed (or the file is new) and closes with Accepted.
    void confirm();
    // Cancel: closes with Rejected, nothing is written.
    void cancelWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::DefaultRangeDialog *ui;
    QButtonGroup *m_ranges;
};

// The range menus' "设置…界面默认显示记录范围" items: edits the purchase
// or sales list's default range; true when closed with OK,
// after which the caller applies the stored range.
bool runDefaultRangeDialog(QWidget *parent, Side side);
