#pragma once
#include <QString>

// Where the program keeps its files: the database, filename.ini, smnewcolumn/,
// report templates and the instance lock. Nothing depends on the working directory.
namespace AppPaths {
// KAVANTO_HOME when set; else the program file's folder when writable (portable
// install); else ~/.local/share/Kavanto. Created when missing. No trailing slash.
QString programFolder();
// A file in the program folder.
QString filePath(const QString &name);
}
