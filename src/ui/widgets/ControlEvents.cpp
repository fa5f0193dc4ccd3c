/*
 * Raises from code the click signals that Qt emits only for user actions, after first setting the
 * button's state, so the pages' click handlers run.
 */
#include "ControlEvents.h"

#include <QAbstractButton>
#include <QButtonGroup>

void setCheckedAndClick(QAbstractButton *box, bool checked)
{
    box->setChecked(checked);
    emit box->clicked(checked);
}

void selectRadioIndex(QButtonGroup *group, int id)
{
    QAbstractButton *button = group->button(id);
    if (!button || group->checkedId() == id)
        return;
    button->setChecked(true);
    emit group->idClicked(id);
    emit group->buttonClicked(button);
}
