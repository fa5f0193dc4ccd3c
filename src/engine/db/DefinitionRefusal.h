#pragma once
#include "TableClauses.h"

#include <QStringList>

// Why a file holding another tool's triggers or clauses is refused, and what
// to remove so that the file, with every entry in it, can be used again. A
// backup is only the last way out: it loses what was entered since.
namespace DefinitionRefusal {

QString triggers(const QString &fileName, const QStringList &names);
QString clauses(const QString &fileName, const QList<TableClauses::Clause> &found);

}
