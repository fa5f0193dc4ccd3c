#pragma once
#include "PartnerRecords.h"

// The partner fields carry the same names on the partners page and in the
// partner entry dialog; one reading serves both forms.
template <typename Form>
PartnerRecords::Partner partnerFromFields(const Form &ui)
{
    PartnerRecords::Partner p;
    p.code = ui.shortNameEdit->text();
    p.contact = ui.contactEdit->text();
    p.company = ui.companyEdit->text();
    p.tel = ui.phoneEdit->text();
    p.mobile = ui.mobileEdit->text();
    p.email = ui.emailEdit->text();
    p.fax = ui.faxEdit->text();
    p.address = ui.addressEdit->text();
    p.postcode = ui.postcodeEdit->text();
    p.sex = ui.sexBox->currentText();
    p.job = ui.jobBox->currentText();
    p.qq = ui.qqEdit->text();
    p.www = ui.webSiteEdit->text();
    p.salesperson = ui.salespersonBox->currentText();
    p.memo = ui.memoEdit->text();
    return p;
}
