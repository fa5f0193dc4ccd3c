#pragma once
#include "CommissionQuery.h"
#include "GridPrinter.h"
#include "SettingsFile.h"

#include <QDialog>

namespace Ui {
class CommissionWindow;
}
class FunctionKeyDispatcher;
class PeriodSelector;
class QButtonGroup;

// The employee commission window ("员工提成"): per employee the period's sales,
// profit and customer repayments and the commission, a rate times the figure
// the method names (CommissionQuery).
//
// Settings (filename.ini, section Sys), loaded at every opening and stored by
// "产生提成(Enter)" when they differ from the stored values:
//   RBYGTC     method 0-4 (default 0, by sales amount)
//   rateEdit   rate as typed (default "0.05")
//   RBYGTCSJD  period kind 0-4 (default 1, this month)
//
// Keys from the grid, the buttons, the rate and the period controls: Enter
// computes, F8 exports the table to a workbook, F9 prints, Esc closes.
class CommissionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CommissionWindow(QWidget *parent = nullptr);
    ~CommissionWindow() override;

    Ui::CommissionWindow &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }
    CommissionQuery::Method method() const;
    void setMethod(CommissionQuery::Method method);

    void prepareOnShow();           // settings into the controls, then compute
    bool confirm();        // store changed settings, compute; false when refused or failed
    void exportList();       // the table into a workbook under the table's caption
    void printList();   // print preview of the table
    GridPrintOptions printOptions() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindKeys();

    Ui::CommissionWindow *ui;
    PeriodSelector *m_period;
    QButtonGroup *m_methods;
    FunctionKeyDispatcher *m_keys;
    SettingsFile m_settings;
};
