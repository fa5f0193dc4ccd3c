#pragma once
#include "ImportTemplate.h"
#include "MemoryTable.h"

namespace ImportSample {

// One existing row of the template's own kind under its workbook titles, for
// the sample workbook (a sales sample is never a return row, a customer
// sample never a supplier); no row when the table has none. Throws Sql::Error.
MemoryTable read(const ImportTemplate &tmpl);

}
