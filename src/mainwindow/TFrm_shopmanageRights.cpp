// The first page, chosen by the rights the user holds.
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

// The rights are tested in a fixed order, and the first one held picks the page; a user holding
// none stays on the blank page.
void TFrm_shopmanage::ShowFirstPage()
{
    const UserRightFlags &r = UserRights;
    if (r.rkright) {
        activatePage(ui->spSkinTabSheet1);
    } else if (r.ckright) {
        activatePage(ui->spSkinTabSheet2);
    } else if (r.kcright) {
        activatePage(ui->spSkinTabSheet3);
        // Triggering the menu action runs the stock page's own command, so the page opens in that
        // view.
        ui->N17->trigger(); // stock view
    } else if (r.splrright) {
        activatePage(ui->spSkinTabSheet3);
        ui->N19->trigger(); // product profit
    } else if (r.SZright) {
        activatePage(ui->spSkinTabSheet8);
    } else if (r.statright) {
        activatePage(ui->spSkinTabSheet6);
    } else if (r.yhright) {
        activatePage(ui->spSkinTabSheet4);
    } else if (r.khglright) {
        ui->MenuKHGL->trigger(); // customers
    }
}
