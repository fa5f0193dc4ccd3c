/*
 * Opens a query panel once, filling its lists first; a database error is reported but does not
 * stop the panel from opening.
 */
#include "QueryPanelOpening.h"

#include "Messages.h"
#include "SqlError.h"

#include <QWidget>

void openQueryPanel(QWidget &panel, const std::function<void()> &fillLists, QWidget *focus)
{
    if (panel.isVisible())
        return;
    try {
        fillLists();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    panel.show();
    focus->setFocus();
}
