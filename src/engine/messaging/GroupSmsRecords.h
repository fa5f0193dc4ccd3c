#pragma once
#include "PartnerNames.h"

#include <QList>
#include <QString>

// What the group SMS window reads and writes: the partners of a kind and the
// signature of the account row.
namespace GroupSmsRecords {

struct Partner {
    qint64 id = 0;
    QString shortName;
    QString contact;
    QString phone;
    QString mobile;
    QString company;
};

// Every partner of the kind, newest first. Throws Sql::Error.
QList<Partner> partners(PartnerNames::Kind kind);

// Stores the signature in the account row of dxzc, or in a new row when there
// is none, in one transaction. Throws Sql::Error.
void storeSignature(const QString &signature);

}
