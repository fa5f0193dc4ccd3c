#pragma once
#include <QList>
#include <QString>

#include <functional>

class DataGrid;
class QComboBox;
class QObject;
class QPushButton;
class QWidget;
class SeriesChart;
class ShellActions;

// What the four sales statistics pages share besides their statements.
namespace StatsPageWiring {

// Sets the columns' widths (scaled to the grid's font) and keeps the grid at
// least as wide as its columns, so the chart beside it does not cut them off.
void setColumnWidths(DataGrid &grid, const QList<int> &widths);

// The column of buttons beside every statistics page: the four statistics
// pages and the two debt statistics windows, through the menu's commands.
struct SideButtons
{
    QPushButton *month;
    QPushButton *day;
    QPushButton *employee;
    QPushButton *customer;
    QPushButton *customerDebt;
    QPushButton *supplierDebt;
};
void wireSideButtons(ShellActions &window, const SideButtons &buttons);

// "导出EXCEL": the grid under the chart's title into a new workbook.
void wireExport(QPushButton *button, DataGrid *grid, const SeriesChart *chart);

// The export button and the side buttons of a statistics page's form (each
// page's form names them alike).
template<class Form>
void wireFormButtons(ShellActions &window, Form &form)
{
    wireExport(form.exportButton, form.salesGrid, form.salesChart);
    wireSideButtons(window, {form.statMonth, form.statDay, form.statEmployee, form.statCustomer, form.statCustomerDebt,
                             form.statSupplierDebt});
}

// Runs `committed` when a year or month is picked from the list or typed and
// confirmed (Enter, or leaving the box). A half-typed year runs nothing; a
// typed text equal to the one last tried is not run again on leaving the box.
class ComboCommit
{
public:
    void watch(QComboBox *box, QObject *context, const std::function<void()> &committed,
               const std::function<QString()> &currentKey);
    void setLastTried(const QString &key) { m_lastTried = key; }

private:
    QString m_lastTried;
};

// Calls `shown` when the page becomes the active page and `left` when another
// page takes its place or the window closes while it is shown.
void onPageShownAndLeft(ShellActions &window, QWidget *page, QObject *context, const std::function<void()> &shown,
                        const std::function<void()> &left);
}
