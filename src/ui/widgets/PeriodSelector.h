#pragma once
#include "PeriodSelectorRules.h"
#include "SqlCondition.h"

#include <QWidget>

namespace Ui {
class PeriodSelector;
}
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;

// The five-way period choice of one site: the kind radio group, a day edit, a
// month-or-year combo, the year of the month, and a from/to range. Choosing a
// kind prepares the controls (PeriodSelectorRules); the date edits start at
// today when the selector is created.
//
//   auto *period = new PeriodSelector(PeriodSite::StockProfit, panel);
//   if (!period->check()) return;          // "提示" box for a bad month or year
//   SqlCondition in = period->condition("入库日期");
class PeriodSelector : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodSelector(PeriodSite site, QWidget *parent = nullptr);
    ~PeriodSelector() override;

    PeriodSite site() const { return m_site; }
    PeriodKind kind() const;
    // Sets the item as code does: the controls are prepared only when the
    // kind changes, so a repeated call keeps what stands in the boxes.
    void setKind(PeriodKind kind);
    // Prepares the controls for the kind now chosen, as a click on it does
    // (for a window that restores its stored kind each time it is shown).
    void prepareKind() { prepare(kind()); }

    PeriodValues values() const;
    // False after a "提示" message when a month or year text is not a number
    // (or a month lies outside 1 to 12).
    bool check() const;
    SqlCondition condition(const QString &column) const;
    QString caption() const;

    // Refills a combo from a year query; the combo's text stays. A failing
    // query is shown and leaves the list empty.
    static void loadYearChoices(QComboBox *combo, YearChoices::Source source);

    QDateEdit *dayEdit() const;
    QComboBox *monthOrYearCombo() const;
    QComboBox *yearCombo() const;
    QDateEdit *fromEdit() const;
    QDateEdit *toEdit() const;
    QLabel *prompt() const;
    // The controls that take keys (for a page's function-key dispatcher).
    QList<QWidget *> inputControls() const;

signals:
    // A kind was chosen and its controls prepared.
    void kindChosen(PeriodKind kind);

private:
    void prepare(PeriodKind kind);
    void showControls(PeriodKind kind);

    Ui::PeriodSelector *ui;
    PeriodSite m_site;
    QButtonGroup *m_kinds;
};
