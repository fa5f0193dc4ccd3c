#pragma once
#include "PartnerNames.h"
#include "PartnerRecords.h"

#include <QWidget>

namespace Ui {
class PartnersPage;
}
class ShellActions;

// The partners page: customers, suppliers or other trading partners (the
// command that opens it picks the kind), listed newest first, found by a
// text in any of their fifteen columns, added, edited, deleted and printed.
//
// Edit and delete act on the row last clicked (selectedRecordId() of the main
// window, or the selected rows); every list and find load clears it.
// Keys: F2 add, F3 delete, F4 edit, F5 all, F6 find panel, F8 print; in the
// find field F5, F6 and Esc. Enter walks the entry fields.
class PartnersPage : public QWidget
{
    Q_OBJECT
public:
    explicit PartnersPage(ShellActions &window, QWidget *parent = nullptr);
    ~PartnersPage() override;

    Ui::PartnersPage &form() { return *ui; }
    PartnerNames::Kind partnerKind() const { return m_kind; }
    QString partnerKindName() const { return PartnerNames::kindWord(m_kind); }
    // The layout file of the kind in smnewcolumn/.
    static QString layoutFile(PartnerNames::Kind kind);

    // The page commands (客户管理, 供货商管理, 往来单位管理): right test, kind,
    // page shown, list.
    void openKind(PartnerNames::Kind kind);

    void partnersTabShown();
    void showAllRecords();
    void addRecord();
    void editRecord();
    void deleteRecords();
    void openSearch();
    void runSearch();
    void cancelSearch();
    void printList();
    void partnersGridRowClicked(int row);

private:
    bool showRows(const QString &findText);
    void emptyEntryTexts();
    PartnerRecords::Partner entry() const;

    ShellActions &m_window;
    Ui::PartnersPage *ui;
    PartnerNames::Kind m_kind = PartnerNames::Kind::Customer;
};
