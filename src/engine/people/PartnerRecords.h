#pragma once
#include "PartnerNames.h"

#include <QList>
#include <QString>
#include <QVariantList>

// The rows of KhGHS as the partner entry dialog and the partners page write
// and list them. Values are stored trimmed; a value longer than its column
// is refused rather than stored cut.
namespace PartnerRecords {

struct Partner {
    QString code;        // Peocode, the short name
    QString contact;     // PeoContPeoname
    QString company;     // PeoCompanyname
    QString tel;         // PeoTel
    QString mobile;      // Peomobil
    QString email;       // PeoEmail
    QString fax;         // Peofax
    QString address;     // PeoAddr
    QString postcode;    // Peopostcode
    QString sex;         // Peosex
    QString job;         // Peojob
    QString qq;          // PeoQQ
    QString www;         // Peowww
    QString salesperson; // Peoywy
    QString memo;        // PeoMemo
};

// Whether another partner of the kind has the short name (without regard to
// case); exceptId leaves one row out (0: none).
bool nameTaken(PartnerNames::Kind kind, const QString &shortName, qint64 exceptId = 0);

// The stored short name of the partner with that id; empty when none.
QString shortName(qint64 id);

// Adds a partner of the kind; its PeoId. Throws Sql::Error, nothing stored.
qint64 add(PartnerNames::Kind kind, const Partner &partner);
// Changes the partner with that id (of that kind); false when there is none.
// Throws Sql::Error.
bool update(qint64 id, PartnerNames::Kind kind, const Partner &partner);
// Deletes the partners with these ids in one transaction; the number deleted.
int remove(const QList<qint64> &ids);

// The list statement of the partners page: PeoId as peoid, the fifteen
// columns under their list titles (the short name as kind + "简称"), peotype;
// newest first. ownerOnly: only the partners whose salesperson is owner.
// findText: when not empty, only partners with the text in any of the fifteen
// columns (literally, without regard to case).
struct Statement {
    QString sql;
    QVariantList binds;
};
Statement list(PartnerNames::Kind kind, const QString &findText = {}, bool ownerOnly = false,
               const QString &owner = {});

}
