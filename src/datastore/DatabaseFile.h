#pragma once
#include <QByteArray>
#include <QString>

// The database file's first 16 bytes: SQLite's own header while the program
// runs, our marker between runs. Bytes 16 onward are never touched here.
namespace DatabaseFile {

QByteArray sqliteHeader(); // "SQLite format 3\0"
QByteArray marker();       // ours; only its presence matters

enum class HeaderKind {
    Missing, // no such file
    Empty,   // a zero-length file: SQLite's lazily created new database
    Sqlite,  // an unmasked SQLite file
    Marker,  // masked by us
    Foreign, // anything else: never ours to write
};

HeaderKind classify(const QString &path);

// Writes the header in place over bytes 0-15 and flushes it to disk. A missing
// file is left alone (true). Used on the scratch copy.
bool MaskDatabaseHeader(const QString &path);
bool RestoreDatabaseHeader(const QString &path);

// Puts a new header on the live file through the scratch copy: copy, write the
// header, flush to disk, atomic rename over the live file. On any failure the
// live file is left exactly as it was and the error is returned in *error.
bool rewriteHeader(const QString &livePath, const QString &scratchPath, const QByteArray &header,
                   QString *error = nullptr);

}
