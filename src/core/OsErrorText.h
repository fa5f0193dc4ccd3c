#pragma once
#include <QString>

class QFileDevice;

// A system error (errno) as the user reads it: short Chinese words for every
// cause a file step can meet (no permission, read-only, disk full, disk
// error, another disk, in use, ...), and for the rest its number; the
// system's English text never reaches a message.
namespace OsErrorText {
QString describe(int errorNumber);
// Why a file object of Qt failed: the system's cause when its text is one,
// else the step that failed.
QString describe(const QFileDevice &file);
}
