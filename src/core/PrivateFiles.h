#pragma once
#include <QByteArray>
#include <QString>

// What the program writes is for the running user alone: a folder it creates
// is 0700 and a file it writes 0600, whatever the umask. A folder or file that
// already exists keeps the mode its owner gave it, except files the program
// replaces whole (they are new files renamed into place).
namespace PrivateFiles {

constexpr unsigned folderMode = 0700;
constexpr unsigned fileMode = 0600;

// The process's file-creation mask set to 077, so that every writer, also
// those that take no mode from us (Qt's PDF writer and QSaveFile, the print
// dialog's print to a file), creates files 0600 and folders 0700. main sets
// it before anything is created; the modes set above stay for the files of
// ours, so they hold in tests and tools too.
void narrowCreationMask();

// Creates the folder and its missing parents, each one made 0700. True when
// the folder exists afterwards.
bool makeFolder(const QString &path);
bool makeFolderNative(const QByteArray &path);

// Narrows an open file (one just created) to 0600.
bool restrict(int fd);

// Creates an empty 0600 file; false (errno set) when something is there already
// or it cannot be made.
bool createEmpty(const QString &path);

}
