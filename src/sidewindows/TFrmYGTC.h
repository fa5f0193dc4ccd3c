#pragma once
#include "CommissionQuery.h"
#include "GridPrinter.h"
#include "SettingsFile.h"

#include <QDialog>

namespace Ui {
class TFrmYGTC;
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
//   EdYGTCBL   rate as typed (default "0.05")
//   RBYGTCSJD  period kind 0-4 (default 1, this month)
//
// Keys from the grid, the buttons, the rate and the period controls: Enter
// computes, F8 exports the table to a workbook, F9 prints, Esc closes.
class TFrmYGTC : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmYGTC(QWidget *parent = nullptr);
    ~TFrmYGTC() override;

    Ui::TFrmYGTC &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }
    CommissionQuery::Method method() const;
    void setMethod(CommissionQuery::Method method);

    void FormShow();           // settings into the controls, then compute
    bool BtsureClick();        // store changed settings, compute; false when refused or failed
    void EXCYGlrClick();       // the table into a workbook under the table's caption
    void BTPrintYGLRClick();   // print preview of the table
    GridPrintOptions printOptions() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindKeys();

    Ui::TFrmYGTC *ui;
    PeriodSelector *m_period;
    QButtonGroup *m_methods;
    FunctionKeyDispatcher *m_keys;
    SettingsFile m_settings;
};
