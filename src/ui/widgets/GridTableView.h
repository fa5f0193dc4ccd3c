#pragma once
#include <QTableView>

class GridFooter;
class GridModel;

// The table of a DataGrid: a QTableView with the banded header and the footer
// row placed between the rows and the horizontal scroll bar.
class GridTableView : public QTableView
{
    Q_OBJECT
public:
    explicit GridTableView(GridModel *model, QWidget *parent = nullptr);
    GridFooter *footer() const { return m_footer; }
    // Shows or hides the footer row and relays out.
    void updateFooter();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // A cell whose text the column cuts short shows it whole as a tooltip.
    bool viewportEvent(QEvent *event) override;

private:
    GridFooter *m_footer = nullptr;
    bool m_placing = false;
};
