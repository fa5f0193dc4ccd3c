#include "InterimPageCommands.h"

#include "PeoplePages.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include <QAction>

namespace {

// A command that opens `page` when the user holds `right`.
void pageCommand(TFrm_shopmanage &w, QAction *action, bool UserRightFlags::*right, QWidget *page,
                 void (TFrm_shopmanage::*setMode)(int) = nullptr, int mode = 0)
{
    QObject::connect(action, &QAction::triggered, &w, [&w, right, page, setMode, mode] {
        if (!permitCommand(w.userRights().*right))
            return;
        w.activatePage(page);
        if (setMode)
            (w.*setMode)(mode);
    });
}

}

void wireInterimPageCommands(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();

    pageCommand(w, f.MenuRXSTJ, &UserRightFlags::statright, f.spSkinTabSheet10);
    pageCommand(w, f.MenuKHXSTJ, &UserRightFlags::statright, f.spSkinTabSheet9);
    installPeoplePages(w); // users page, and the partners page with its three commands
}
