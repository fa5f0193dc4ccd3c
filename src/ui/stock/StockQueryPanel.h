#pragma once
#include "StockValuationQuery.h"

#include <QFrame>

namespace Ui {
class StockQueryPanel;
}
class PeriodSelector;

// The query panel of the stock and profit page: product boxes with their
// cascading lists, customer and seller, the period and the stock items. It
// builds the valuation request; the page runs it.
class StockQueryPanel : public QFrame
{
    Q_OBJECT
public:
    explicit StockQueryPanel(QWidget *parent = nullptr);
    ~StockQueryPanel() override;

    Ui::StockQueryPanel &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }

    // Refreshes the class, customer and seller lists (typed texts stay).
    // Throws Sql::Error.
    void fillLists();
    // Empties the six filter boxes.
    void clearFilters();

    StockValuationQuery::Request request(bool allProducts) const;
    // The trimmed customer text followed by the trimmed seller text.
    QString personCaption() const;

private:
    void runSafely(const std::function<void()> &step);

    Ui::StockQueryPanel *ui;
    PeriodSelector *m_period;
};
