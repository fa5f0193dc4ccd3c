#pragma once
#include <QHeaderView>

// Column titles of a DataGrid: two rows when any shown title is banded
// ("band|caption"), and a sort marker drawn on every column that has one (the
// stock header draws only one).
class GridHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // True when some visible column has a banded title.
    bool hasBands() const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString title(int logicalIndex) const;
    QRect bandRect(int section, int height) const;
};
