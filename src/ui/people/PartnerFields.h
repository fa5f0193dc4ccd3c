#pragma once
#include "PartnerColumns.h"
#include "PartnerRecords.h"

#include <QComboBox>
#include <QLineEdit>

// The partner fields carry the same names on the partners page and in the
// partner entry dialog; one reading serves both forms.
template<typename Form>
QWidget *partnerControl(const Form &ui, PartnerColumns::Field field)
{
    using Field = PartnerColumns::Field;
    switch (field) {
    case Field::ShortName:
        return ui.shortNameEdit;
    case Field::Contact:
        return ui.contactEdit;
    case Field::Company:
        return ui.companyEdit;
    case Field::Phone:
        return ui.phoneEdit;
    case Field::Mobile:
        return ui.mobileEdit;
    case Field::Email:
        return ui.emailEdit;
    case Field::Fax:
        return ui.faxEdit;
    case Field::Address:
        return ui.addressEdit;
    case Field::Postcode:
        return ui.postcodeEdit;
    case Field::Sex:
        return ui.sexBox;
    case Field::Job:
        return ui.jobBox;
    case Field::Messenger:
        return ui.qqEdit;
    case Field::WebSite:
        return ui.webSiteEdit;
    case Field::Salesperson:
        return ui.salespersonBox;
    case Field::Memo:
        return ui.memoEdit;
    }
    return nullptr;
}

// A field's text: a line's text, a box's current text.
inline QString partnerControlText(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    return static_cast<const QLineEdit *>(control)->text();
}

inline void setPartnerControlText(QWidget *control, const QString &text)
{
    if (auto *box = qobject_cast<QComboBox *>(control))
        box->setEditText(text);
    else
        static_cast<QLineEdit *>(control)->setText(text);
}

// Where a field is typed: the line, or a box's own line (none when the box
// offers only its items).
inline QLineEdit *partnerTypingLine(QWidget *control)
{
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->lineEdit();
    return static_cast<QLineEdit *>(control);
}

template <typename Form>
PartnerRecords::Partner partnerFromFields(const Form &ui)
{
    PartnerRecords::Partner p;
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        p.*c.member = partnerControlText(partnerControl(ui, c.field));
    return p;
}

// Every typing line takes no more than its column holds.
template<typename Form>
void limitPartnerFields(const Form &ui)
{
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        if (QLineEdit *line = partnerTypingLine(partnerControl(ui, c.field)))
            line->setMaxLength(PartnerColumns::maxLength(c.field));
}
