#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class DataGrid;
class QTableView;
class QWidget;

// The "+" at the start of every row of a master grid. A click on it, or the
// + key on the current row, opens a panel under that row holding the detail
// grid, which the loader fills for that row at that moment; "−" (or the - key)
// closes it. One panel at a time: while it is open it follows the current
// row, reading the new row's detail. A new load, sort or filter of the master
// closes it.
//
// The panel is the detail grid itself, placed in the master's viewport over
// the lower part of the opened row, whose height grows by the panel's; the
// row's cells keep their normal height at its top. The master's model, and
// so its footer, column layout, print and export, never see the panel.
class GridRowDetail : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<void(int row)>;

    GridRowDetail(DataGrid &master, DataGrid &detail, Loader load);

    int expandedRow() const { return m_row; }
    bool isExpanded(int row) const { return row >= 0 && row == m_row; }
    // Opens the panel under row (making it current) and loads its detail.
    void expand(int row);
    void collapse();
    void toggle(int row);

    // The height of a row without its panel.
    int baseRowHeight() const;

signals:
    void expandedChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    int panelHeight() const;

    DataGrid &m_master;
    QPointer<DataGrid> m_detail;
    Loader m_load;
    QTableView *m_view;
    QWidget *m_viewport;
    int m_row = -1;
    bool m_moving = false;
};
