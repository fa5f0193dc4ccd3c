#pragma once
#include <QWidget>

namespace Ui {
class DaySalesPage;
}
class CalendarSalesView;
class ShellActions;

// The daily sales page (日销售统计): sales, returns and their sum for each
// day of a month, as a grid and a chart of bars or lines.
class DaySalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit DaySalesPage(ShellActions &window, QWidget *parent = nullptr);
    ~DaySalesPage() override;

    Ui::DaySalesPage &form() { return *ui; }
    CalendarSalesView &view() { return *m_view; }

private:
    Ui::DaySalesPage *ui;
    CalendarSalesView *m_view;
};
