#include "InterimPageCommands.h"

#include "PeoplePages.h"
#include "TFrm_shopmanage.h"

void wireInterimPageCommands(TFrm_shopmanage &w)
{
    installPeoplePages(w); // users page, and the partners page with its three commands
}
