#pragma once
#include "PartnerRecords.h"

// The partner fields carry the same names on the partners page and in the
// partner entry dialog; one reading serves both forms.
template <typename Form>
PartnerRecords::Partner partnerFromFields(const Form &ui)
{
    PartnerRecords::Partner p;
    p.code = ui.EdPeoName->text();
    p.contact = ui.EdPeoContPeoname->text();
    p.company = ui.EdPeoCompanyname->text();
    p.tel = ui.EdPeoTel->text();
    p.mobile = ui.EdPeomobil->text();
    p.email = ui.EdPeoEmail->text();
    p.fax = ui.EdPeofax->text();
    p.address = ui.MemoPeoAddr->text();
    p.postcode = ui.EdPeopostcode->text();
    p.sex = ui.edpeosex->currentText();
    p.job = ui.edpeojob->currentText();
    p.qq = ui.EdPeoQQ->text();
    p.www = ui.EdPeowww->text();
    p.salesperson = ui.edPeoywy->currentText();
    p.memo = ui.MemoPeoMemo->text();
    return p;
}
