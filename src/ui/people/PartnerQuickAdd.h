#pragma once
#include "PartnerNames.h"

#include <QString>

class QComboBox;
class QWidget;

// The quick add of a trading partner from the page that needs one (purchase
// page F12: Supplier; sales page F12: Customer; income page: Other).
//
// quickAddPartner opens the partner entry dialog ("新添客户", "新添供货商" or
// "新添往来单位") with the signed-in user's name as the default salesperson.
// Returns the trimmed short name of the partner it stored, or an empty text
// when the user left the dialog without storing one. No right is tested.
QString quickAddPartner(QWidget *parent, PartnerNames::Kind kind, const QString &currentUserName);

// quickAddPartner, then, when a partner was stored, puts its name into the
// page's partner combo: the items become every partner of the kind (sorted)
// and the text the new name. The combo is left untouched when the dialog was
// left. Returns whether a partner was stored.
bool quickAddPartnerInto(QComboBox *combo, PartnerNames::Kind kind, const QString &currentUserName);
