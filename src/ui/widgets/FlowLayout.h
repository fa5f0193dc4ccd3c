#pragma once
#include <QLayout>
#include <QList>

class QBoxLayout;

// A row of controls that wraps onto further lines when the window is too
// narrow for it (a 1024-wide screen), and stays one line where it fits.
// Items keep their size hints and the row's order, left-aligned.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    // Puts a flow layout in the place of row (inside a box layout or a grid,
    // or as a widget's own layout), with row's items in their order and its
    // spacing; row is deleted. A spacer takes no width in the flow, but its
    // height still counts for the line it stands in.
    static FlowLayout *wrap(QBoxLayout *row);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool place) const;
    int horizontalGap() const;
    int verticalGap() const;

    QList<QLayoutItem *> m_items;
};
