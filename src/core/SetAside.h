#pragma once
#include <QString>

// Moves a file the program will not use out of its way, under a name of its
// own beside it ("<name><suffix>", with the time added when that is taken),
// so that nothing is deleted or overwritten and a new file can take the name.
// A link is renamed as a link: its target is never touched.
namespace SetAside {

// The new path; empty when the rename failed (errno set).
QString rename(const QString &path, const QString &suffix);

}
