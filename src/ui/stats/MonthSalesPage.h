#pragma once
#include <QWidget>

namespace Ui {
class MonthSalesPage;
}
class CalendarSalesView;
class ShellActions;

// The monthly sales page (月销售统计): sales, returns and their sum for each
// month of a year, as a grid and a chart of bars or lines.
class MonthSalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit MonthSalesPage(ShellActions &window, QWidget *parent = nullptr);
    ~MonthSalesPage() override;

    Ui::MonthSalesPage &form() { return *ui; }
    CalendarSalesView &view() { return *m_view; }

private:
    Ui::MonthSalesPage *ui;
    CalendarSalesView *m_view;
};
