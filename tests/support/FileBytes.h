#pragma once
#include <QByteArray>
#include <QString>

// A test's whole-file reads and writes: the bytes of a file (empty when it
// cannot be read), and a file made or truncated to hold exactly these bytes.
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
