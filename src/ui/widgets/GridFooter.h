#pragma once
#include <QWidget>

class GridModel;
class QTableView;

// The footer row under a grid's rows: one cell under each shown column,
// following the column widths and the horizontal scroll. A text cut short
// shows whole as a tooltip.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, GridModel *model);
    int rowHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Cell
    {
        int column;
        QRect rect;
    };
    // The footer cells of the shown columns, in viewport coordinates.
    QList<Cell> cells() const;

    QTableView *m_view;
    GridModel *m_model;
};
