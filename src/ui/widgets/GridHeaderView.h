#pragma once
#include <QHeaderView>

// Column titles of a DataGrid: two rows when any shown title is banded
// ("band|caption"), and a sort marker drawn on every column that has one (the
// stock header draws only one), at the title's right end. A title the column
// cuts short shows whole as a tooltip.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // Pixels at a title's right end for the sort marker; the grid's columns
    // are wide enough for the title and this.
    static constexpr int kMarkerRoom = 14;

    explicit GridHeaderView(QWidget *parent = nullptr);

    // True when some visible column has a banded title.
    bool hasBands() const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool viewportEvent(QEvent *event) override;

private:
    QString title(int logicalIndex) const;
    QRect bandRect(int section, int height) const;
    void drawMarker(QPainter *painter, const QRect &room, bool up) const;
};
