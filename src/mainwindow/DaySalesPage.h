#pragma once
#include <QWidget>

namespace Ui {
class DaySalesPage;
}
class CalendarSalesView;
class TFrm_shopmanage;

// The daily sales page (日销售统计): sales, returns and their sum for each
// day of a month, as a grid and a chart of bars or lines.
class DaySalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit DaySalesPage(TFrm_shopmanage &window, QWidget *parent = nullptr);
    ~DaySalesPage() override;

    Ui::DaySalesPage &form() { return *ui; }
    CalendarSalesView &view() { return *m_view; }

    void spSkinTabSheet10Show(); // the page was shown
    void comdayyearClick(); // year or month chosen
    void RBDAYXSFSClick(); // display choice clicked
    void spSkinTabSheet10Exit(); // the page was left
    void BTDAYTJPRINTClick(); // 打印

private:
    Ui::DaySalesPage *ui;
    CalendarSalesView *m_view;
};
