#pragma once
#include "MovementListQuery.h"

#include <QFrame>

namespace Ui {
class MovementQueryPanel;
}
class FunctionKeyDispatcher;
class PeriodSelector;

// The query panel of the purchase or the sales page (m_queryPanel of each):
// product boxes with their cascading lists, partner, operator, memo, the
// owed-only box, the kind of rows and the period. It builds the search; the
// page loads its list with it. Its controls carry the page's own names.
class MovementQueryPanel : public QFrame
{
    Q_OBJECT
public:
    explicit MovementQueryPanel(Side side, QWidget *parent = nullptr);
    ~MovementQueryPanel() override;

    Ui::MovementQueryPanel &form() { return *ui; }
    PeriodSelector *period() const { return m_period; }
    // F5 search, F6 all records, Esc cancel (cgfindkeys / xsfindkeys).
    FunctionKeyDispatcher *keys() const { return m_keys; }

    // Opens the panel: refreshes the item lists (typed texts stay) and, for a
    // user who sees only the own rows, locks the operator box to the own name.
    // Does nothing while the panel is shown.
    void open(const QString &userName, bool ownRowsOnly);
    // Hides the panel without loading anything.
    void cancel();
    // The page's mode: returns have no owed-only or kind choice, and the
    // operator is the one who took the goods back.
    void setReturnMode(bool returnMode);
    // Empties the product boxes' texts (the lists stay); the class box too
    // when withClass is set.
    void clearProductTexts(bool withClass);

    // The conditions as they stand in the boxes.
    MovementListQuery::Search search() const;
    bool withReturns() const;

signals:
    void searchRequested();
    void allRequested();
    void cancelled();
    // The kind radio boxes: movements only, or movements and returns together.
    void withReturnsChanged(bool withReturns);

private:
    void nameControls();
    void runSafely(const std::function<void()> &step);

    Side m_side;
    Ui::MovementQueryPanel *ui;
    PeriodSelector *m_period;
    FunctionKeyDispatcher *m_keys;
};
