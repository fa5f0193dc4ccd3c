#pragma once
#include <QWidget>

class GridModel;
class QTableView;

// The footer row under a grid's rows: one cell under each shown column,
// following the column widths and the horizontal scroll.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, GridModel *model);
    int rowHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    GridModel *m_model;
};
