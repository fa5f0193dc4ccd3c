#pragma once
#include "PartnerNames.h"
#include "PartnerRecords.h"

#include <QDialog>

namespace Ui {
class PartnerEntryDialog;
}

// The dialog in which a new customer, supplier or other trading partner is
// entered from the page that needs it. It stores the partner itself (one
// KhGHS row) and closes with Accepted only after the row was stored; the
// caller then reads shortName().
//
// Enter in any of its controls saves, Esc closes without storing. Every
// opening starts with empty fields.
class PartnerEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PartnerEntryDialog(QWidget *parent = nullptr);
    ~PartnerEntryDialog() override;

    // Set by the caller before showing, with the window caption.
    PartnerNames::Kind partnerKind = PartnerNames::Kind::Customer;
    QString currentUserName; // the default salesperson

    QString partnerKindName() const { return PartnerNames::kindWord(partnerKind); }
    // The trimmed short name typed (what the caller takes after Accepted).
    QString shortName() const;

    Ui::PartnerEntryDialog &form() { return *ui; }

    // Prepares the dialog for an opening (also run when it is shown).
    void prepareOnShow();
    // Saves; closes with Accepted when the partner was stored.
    void saveEntry();

    // The values of the entry fields.
    PartnerRecords::Partner partner() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::PartnerEntryDialog *ui;
};
