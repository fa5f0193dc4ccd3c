#pragma once
#include <QWidget>

namespace Ui {
class EmployeeSalesPage;
class CustomerSalesPage;
}
class PersonSalesView;
class ShellActions;

// The employee sales page (员工销售统计): per operator the amount sold in a
// month, a year or all time and its share, as a grid and a pie.
class EmployeeSalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit EmployeeSalesPage(ShellActions &window, QWidget *parent = nullptr);
    ~EmployeeSalesPage() override;

    Ui::EmployeeSalesPage &form() { return *ui; }
    PersonSalesView &view() { return *m_view; }

private:
    Ui::EmployeeSalesPage *ui;
    PersonSalesView *m_view;
};

// The customer sales page (客户销售统计): per customer the amount sold and its
// share, as a grid and a chart of bars or a pie.
class CustomerSalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerSalesPage(ShellActions &window, QWidget *parent = nullptr);
    ~CustomerSalesPage() override;

    Ui::CustomerSalesPage &form() { return *ui; }
    PersonSalesView &view() { return *m_view; }

private:
    Ui::CustomerSalesPage *ui;
    PersonSalesView *m_view;
};
