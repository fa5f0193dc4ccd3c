/*
 * Runs the partner entry dialog modally for one kind and, when a partner was stored, reloads a
 * combo with every partner name of that kind in sorted order, showing the new one.
 */
#include "PartnerQuickAdd.h"

#include "ChineseOrder.h"
#include "Messages.h"
#include "SqlError.h"
#include "PartnerEntryDialog.h"

#include <QComboBox>

QString quickAddPartner(QWidget *parent, PartnerNames::Kind kind, const QString &currentUserName)
{
    PartnerEntryDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("新添") + PartnerNames::kindWord(kind));
    dialog.partnerKind = kind;
    dialog.currentUserName = currentUserName;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.shortName();
}

bool quickAddPartnerInto(QComboBox *combo, PartnerNames::Kind kind, const QString &currentUserName)
{
    const QString name = quickAddPartner(combo ? combo->window() : nullptr, kind, currentUserName);
    // With a null combo the dialog has no parent, and the result only reports whether a name came
    // back.
    if (name.isEmpty() || !combo)
        return !name.isEmpty();
    QStringList names;
    try {
        names = PartnerNames::all(kind);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    // A failed read leaves the list empty, so the combo ends with no items but still shows the new
    // name.
    ChineseOrder::sort(names);
    {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(names);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    // Set after the refill, so the page's change handlers see the new name once.
    combo->setEditText(name);
    return true;
}
