#pragma once
#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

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
