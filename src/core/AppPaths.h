#pragma once
#include <QString>

// Where the program keeps its files: the database, filename.ini, smnewcolumn/,
// report templates and the instance lock. Nothing depends on the working directory.
namespace AppPaths {
// KAVANTO_HOME when set; else the program file's folder when writable (portable
// install); else ~/.local/share/Kavanto. Created (0700) when missing. No
// trailing slash. A folder whose name is not valid UTF-8 is reached through a
// descriptor held for the run (/proc/<pid>/fd/<n>), so it is used as it is
// rather than through a look-alike name.
QString programFolder();
// A file in the program folder.
QString filePath(const QString &name);
}
