#pragma once
#include <QString>

// A system error (errno) as the user reads it: short Chinese words for the
// causes a shop meets (no permission, read-only, disk full, disk error), the
// system's own text for the rest.
namespace OsErrorText {
QString describe(int errorNumber);
}
