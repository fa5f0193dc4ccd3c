#pragma once
#include "SalesStatsQuery.h"
#include "StatsPageWiring.h"

#include <QObject>

class DataGrid;
class QComboBox;
class QPushButton;
class QRadioButton;
class SeriesChart;
class ShellActions;

// The controls of the employee or the customer sales page.
struct PersonSalesControls
{
    QComboBox *year;
    QComboBox *month;
    DataGrid *grid;
    SeriesChart *chart;
    QPushButton *print;
    QRadioButton *bars = nullptr; // customer page: bars or pie
    QRadioButton *pie = nullptr;
};

// The behaviour the employee page (sales per operator) and the customer page
// (sales per customer) share: per person the amount sold in a month, a year or
// all time and its share of the total, in a grid with a footer and a chart.
class PersonSalesView : public QObject
{
    Q_OBJECT
public:
    using Person = SalesStatsQuery::Person;

    PersonSalesView(ShellActions &window, QWidget *page, Person person, const PersonSalesControls &controls,
                    QObject *parent = nullptr);

    // The page was shown: years of the sales then "所有年", months then
    // "所有月份", today's year and month, then a load.
    void show();
    // Runs the statement for the year and month chosen; "所有年" sets the
    // month to "所有月份" and disables it. A year or month that is not a whole
    // number is refused with a message and the previous result stays.
    void load();
    // Customer page: the bars or the pie, as chosen.
    void applyChoice();
    void print();

    // The chart's series: customer page pie 0 and bars 1; employee page pie 0.
    static constexpr int kPieSeries = 0;
    static constexpr int kBarSeries = 1;

private:
    QString periodKey() const;

    Person m_person;
    PersonSalesControls m_c;
    StatsPageWiring::ComboCommit m_commit;
};
