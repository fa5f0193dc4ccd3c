/*
 * Holds one static table of the fifteen KhGHS partner columns and looks entries up by Field. Each
 * Column pairs a field with its stored name, its display title and a pointer to the matching
 * Partner member. name, title and maxLength all resolve through of.
 */
#include "PartnerColumns.h"

#include "Schema.h"

namespace PartnerColumns {

const QList<Column> &all()
{
    using Partner = PartnerRecords::Partner;
    // Built on the first call. The entries must stay in Field's declaration order, because of
    // indexes the list by the enum's number.
    static const QList<Column> list = {
        {Field::ShortName, "Peocode", nullptr, &Partner::code},
        {Field::Contact, "PeoContPeoname", "主联系人", &Partner::contact},
        {Field::Company, "PeoCompanyname", "公司名", &Partner::company},
        {Field::Phone, "PeoTel", "联系电话", &Partner::tel},
        {Field::Mobile, "Peomobil", "手机", &Partner::mobile},
        {Field::Email, "PeoEmail", "电子邮箱", &Partner::email},
        {Field::Fax, "Peofax", "传真", &Partner::fax},
        {Field::Address, "PeoAddr", "通讯地址", &Partner::address},
        {Field::Postcode, "Peopostcode", "邮编", &Partner::postcode},
        {Field::Sex, "Peosex", "性别", &Partner::sex},
        {Field::Job, "Peojob", "职务", &Partner::job},
        {Field::Messenger, "PeoQQ", "QQMSN", &Partner::qq},
        {Field::WebSite, "Peowww", "网址", &Partner::www},
        {Field::Salesperson, "Peoywy", "业务员", &Partner::salesperson},
        {Field::Memo, "PeoMemo", "备注", &Partner::memo},
    };
    return list;
}

const Column &of(Field field)
{
    // The list is indexed by the field's number. In debug builds the assert catches the list and
    // the enum falling out of step.
    const Column &column = all().at(qsizetype(field));
    Q_ASSERT(column.field == field);
    return column;
}

QString name(Field field)
{
    return QString::fromLatin1(of(field).name);
}

QString title(Field field, PartnerNames::Kind kind)
{
    const char *title = of(field).title;
    // Only the short name has a null title, so it is titled by kind: Supplier gives "供货商简称".
    return title ? QString::fromUtf8(title) : PartnerNames::kindWord(kind) + QStringLiteral("简称");
}

int maxLength(Field field)
{
    return Schema::maxLength(QStringLiteral("KhGHS"), name(field));
}

}
