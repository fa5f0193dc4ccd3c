#pragma once
#include <QWidget>

namespace Ui {
class MonthSalesPage;
}
class CalendarSalesView;
class TFrm_shopmanage;

// The monthly sales page (月销售统计): sales, returns and their sum for each
// month of a year, as a grid and a chart of bars or lines.
class MonthSalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit MonthSalesPage(TFrm_shopmanage &window, QWidget *parent = nullptr);
    ~MonthSalesPage() override;

    Ui::MonthSalesPage &form() { return *ui; }
    CalendarSalesView &view() { return *m_view; }

    void spSkinTabSheet6Show(); // the page was shown
    void Com_yearChange(); // year chosen
    void RBXSFSClick(); // display choice clicked
    void spSkinTabSheet6Exit(); // the page was left
    void spSkinButton12Click(); // 打印

private:
    Ui::MonthSalesPage *ui;
    CalendarSalesView *m_view;
};
