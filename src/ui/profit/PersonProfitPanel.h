#pragma once
#include "PersonProfitQuery.h"

#include <QFrame>
#include <functional>

namespace Ui {
class PersonProfitPanel;
}
class PeriodSelector;

// The query panel of the customer or the employee profit page: the product
// boxes with their cascading lists (class, name, size, code; no look-up from
// a typed code), customer, seller and the period. The controls take the
// page's names (Com_productClassKHLR ... / ...YGLR). It builds the request;
// the page runs it.
class PersonProfitPanel : public QFrame
{
    Q_OBJECT
public:
    explicit PersonProfitPanel(PersonProfitQuery::Grouping grouping, QWidget *parent = nullptr);
    ~PersonProfitPanel() override;

    Ui::PersonProfitPanel &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }

    // Refreshes the class, customer and seller lists; typed texts stay.
    // Throws Sql::Error.
    void fillLists();
    // Empties the customer and seller boxes.
    void clearPeople();

    PersonProfitQuery::Request request(bool everyone) const;

private:
    void runSafely(const std::function<void()> &step);

    Ui::PersonProfitPanel *ui;
    PersonProfitQuery::Grouping m_grouping;
    PeriodSelector *m_period;
};
