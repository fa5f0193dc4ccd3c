#pragma once
#include "GridPrinter.h"

#include <QWidget>

class DataGrid;
class PeriodSelector;
class QGroupBox;
class QLabel;
class QPushButton;

// The final-profit summary under the income and expenses list: its own period
// choice, "查询", "打印", "导出EXCEL" and a grid of one row
// (FinalProfitQuery). The grid keeps the last summary until the next run.
class FinalProfitPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FinalProfitPanel(QWidget *parent = nullptr);

    PeriodSelector *period() const { return m_period; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *queryButton() const { return m_query; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *excelButton() const { return m_excel; }
    QGroupBox *box() const { return m_box; }
    QLabel *note() const { return m_note; }

    // What the page does when shown: the chosen kind's controls are prepared
    // again (today, this month, this year) and the summary runs, any error
    // passed over in silence.
    void setUp();
    // "查询": false, with a message, when the period is not valid or the
    // database refuses the statement (the grid is then empty).
    bool resetSearch();
    void exportFinalProfit();
    GridPrintOptions printOptions() const;
    void printFinalProfit();

private:
    bool run(bool quiet);

    QGroupBox *m_box;
    PeriodSelector *m_period;
    QPushButton *m_query;
    QPushButton *m_print;
    QPushButton *m_excel;
    DataGrid *m_grid;
    QLabel *m_note;
};
