#pragma once
#include <QString>
#include <QStringList>

// Short names of trading partners (KhGHS.Peocode) by kind: '1' customers,
// '2' suppliers, '3' other trading partners.
namespace PartnerNames {

enum class Kind { Customer = 1, Supplier = 2, Other = 3 };

QString kindCode(Kind kind);       // "1", "2", "3"
QString kindWord(Kind kind);       // "客户", "供货商", "往来单位"

// Every partner of the kind, in table order.
QStringList all(Kind kind);
// Partners whose short name contains the trimmed text (without regard to case;
// % and _ match themselves), in table order. Throws Sql::Error.
QStringList search(Kind kind, const QString &text);
// Whether the kind has a partner of that short name (without regard to case).
bool exists(Kind kind, const QString &shortName);
// Adds a partner of the kind with only its short name when none exists;
// true when a row was added. Runs inside the caller's transaction, if any.
bool addIfMissing(Kind kind, const QString &shortName, const QString &salesperson = {});

}
