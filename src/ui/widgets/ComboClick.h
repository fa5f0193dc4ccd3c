#pragma once
#include <QObject>

class QComboBox;

// The click event of a combo box: an item picked from its list by the user,
// or selected by code with selectComboIndex().
//
//   connect(ComboClick::of(ui->classBox), &ComboClick::clicked, this, &Page::classPicked);
//
// It follows QComboBox::activated (a pick from the drop-down list, Up/Down or
// the wheel in the closed box) except the activated() an editable box raises
// when Enter is pressed or the focus leaves while its text matches an item:
// neither is a click. TypedSearch raises it when an item of its list is picked.
class ComboClick : public QObject
{
    Q_OBJECT
public:
    // The click event of box, created on first use and owned by box.
    static ComboClick *of(QComboBox *box);

    // Raises clicked() with the box's current index.
    void click();

signals:
    void clicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ComboClick(QComboBox *box);

    QComboBox *m_box;
    bool m_quiet = false;
};

// Selects item index of box the way the pages expect: the box's text becomes
// the item's text (its change signals fire when the text differs, also for an
// editable box whose typed text differs from the current item), then the click
// event is raised. An index outside the list (item 0 of an empty list) changes
// nothing and raises nothing.
void selectComboIndex(QComboBox *box, int index);
