#pragma once
#include "SalesChartDisplay.h"
#include "StatsPageWiring.h"

#include <QObject>
#include <QString>

#include <array>

class DataGrid;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class SeriesChart;
class ShellActions;

// The controls of the monthly or the daily sales page.
struct CalendarSalesControls
{
    QComboBox *year;
    QComboBox *month; // nullptr on the monthly page
    QRadioButton *bars;
    QRadioButton *lines;
    std::array<QCheckBox *, 3> amounts;
    DataGrid *grid;
    SeriesChart *chart;
    QPushButton *print;
};

// The behaviour the monthly page (each month of a year) and the daily page
// (each day of a month) share: sales, returns and their sum per month or day
// in a grid with a footer and a chart of bars or lines, whose display choice is
// read from the settings file when the page is shown and written when it is
// left.
class CalendarSalesView : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Monthly, Daily };

    CalendarSalesView(ShellActions &window, QWidget *page, Kind kind, const CalendarSalesControls &controls,
                      QObject *parent = nullptr);

    // The page was shown: years of the sales, today's year (and month), the
    // stored display choice, then a load.
    void show();
    // Runs the statement for the year (and month) typed or picked. A text that
    // is not a whole year or month is refused with a message and the previous
    // result stays.
    void load();
    // Shows the series of the choice in the controls.
    void applyChoice();
    // Writes the choice in the controls to the settings file.
    void saveChoice();

    SalesChartChoice choice() const;
    void setChoice(const SalesChartChoice &choice);

    // A print preview of the grid under the chart's title.
    void print();

private:
    SalesChartDisplay::Keys keys() const;
    QString periodKey() const;

    ShellActions &m_window;
    Kind m_kind;
    CalendarSalesControls m_c;
    StatsPageWiring::ComboCommit m_commit;
};
