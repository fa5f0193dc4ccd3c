/*
 * Binds F2 to F12 on a movement page's key dispatcher: ten keys each press one button of
 * MovementPageButtons, and F6 runs the allRecords callback, so both pages share one key layout.
 */
#include "MovementPageKeys.h"

#include "KeyDispatcher.h"

void bindMovementPageKeys(FunctionKeyDispatcher &keys, const MovementPageButtons &buttons,
                          std::function<void()> allRecords)
{
    keys.bind(Qt::Key_F2, buttons.add);
    keys.bind(Qt::Key_F3, buttons.remove);
    keys.bind(Qt::Key_F4, buttons.edit);
    keys.bind(Qt::Key_F5, buttons.search);
    keys.bind(Qt::Key_F6, std::move(allRecords));
    keys.bind(Qt::Key_F7, buttons.repayment);
    keys.bind(Qt::Key_F8, buttons.workbook);
    keys.bind(Qt::Key_F9, buttons.print);
    keys.bind(Qt::Key_F10, buttons.designReport);
    keys.bind(Qt::Key_F11, buttons.findProduct);
    keys.bind(Qt::Key_F12, buttons.addPartner);
}
