#pragma once
#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>
#include <initializer_list>

// Replaces a combo box's items while its text stays as it is and no change
// event fires: the pages refill lists without touching what is typed.
inline void setItemsKeepingText(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

// Empties the box's text, and its list when items is set, with no change event.
inline void clearBoxQuietly(QComboBox *box, bool items)
{
    const QSignalBlocker blocker(box);
    if (items)
        box->clear();
    box->setEditText(QString());
}

// Shows the text in a box whose text can only be picked from its list: a name
// the list does not hold (a renamed or deleted user, an imported name) is
// added to the list, so the box never shows blank for a stored value and a
// save writes back what it showed.
inline void showInList(QComboBox *box, const QString &text)
{
    int index = box->findText(text);
    if (index < 0 && !text.isEmpty()) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// The boxes of a query panel, whose texts are searched for as a part ("Su"
// finds SupA and SupB): no inline completion may turn the typed text into an
// item, and without a completer the box's own look-up on Enter or focus loss
// takes only an item spelt exactly as the text.
inline void searchTypedTextOnly(std::initializer_list<QComboBox *> boxes)
{
    for (QComboBox *box : boxes)
        box->setCompleter(nullptr);
}
