#pragma once
#include "PartnerNames.h"
#include "PartnerRecords.h"

#include <QList>
#include <QString>

// The fifteen value columns of a partner (KhGHS), in the one order the
// partners list, its search, the partner forms and the workbook import use,
// with the title each is listed and imported under.
namespace PartnerColumns {

// In table order: all().at(int(field)) is the field's column.
enum class Field {
    ShortName,
    Contact,
    Company,
    Phone,
    Mobile,
    Email,
    Fax,
    Address,
    Postcode,
    Sex,
    Job,
    Messenger, // QQ/MSN
    WebSite,
    Salesperson,
    Memo,
};

struct Column {
    Field field;
    const char *name;  // stored column of KhGHS
    const char *title; // list and workbook title; nullptr for the short name, titled by the kind
    QString PartnerRecords::Partner::*member;
};

const QList<Column> &all();
const Column &of(Field field);

QString name(Field field);
// The short name's title is the kind's word + "简称" ("客户简称").
QString title(Field field, PartnerNames::Kind kind);
// The open file's declared length of the column (Schema::maxLength).
int maxLength(Field field);

}
