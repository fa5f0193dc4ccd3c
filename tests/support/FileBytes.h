#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A test's whole-file reads and writes: the bytes of a file (empty when it
// cannot be read), and a file made or truncated to hold exactly these bytes.
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// Every entry under a folder, one line each with its owner, group, mode,
// inode (a file replaced whole is a new one) and a hash of its bytes, sorted:
// two equal snapshots mean nothing was made, changed or replaced.
QStringList folderSnapshot(const QString &folder);
