#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The database file's first 16 bytes: SQLite's own header while the program
// runs, our marker between runs. Bytes 16 onward are never touched here.
namespace DatabaseFile {

QByteArray sqliteHeader(); // "SQLite format 3\0"
QByteArray marker();       // ours; only its presence matters

// Our PRAGMA application_id ("KVNT"), set in the transaction that makes the
// tables: a file left unmasked by a crash, or whose header a crash tore, is
// still known as ours.
constexpr quint32 applicationId = 0x4B564E54;

enum class HeaderKind {
    Missing,    // no such file
    Empty,      // a zero-length file: SQLite's lazily created new database
    Sqlite,     // an unmasked SQLite file (ours or not: see applicationId)
    Marker,     // masked by us
    Torn,       // a header a crash left half written: each byte ours or SQLite's, and our application id
    Foreign,    // anything else: never ours to write
    Unreadable, // there, but cannot be read (see error)
};

struct Probe {
    HeaderKind kind = HeaderKind::Missing;
    QByteArray head;           // bytes 0-15 as found
    quint32 applicationId = 0; // bytes 68-71 of an SQLite header; 0 when there is none
    int error = 0;             // errno of an Unreadable file
    bool regular = true;       // false: a folder, pipe or device (Foreign), never opened
    // From SQLite's header (zero when there is none): the page size, the
    // change counter, and WAL mode (bytes 18-19 both 2), which says that a
    // "-wal" beside the file is its own. size is the file's length in bytes.
    quint32 pageSize = 0;
    quint32 changeCounter = 0;
    bool walMode = false;
    qint64 size = 0;
};

// Reads the start of the file, following a link to its target. A folder, pipe
// or device is Foreign (regular false) and never opened.
Probe probe(const QString &path);
HeaderKind classify(const QString &path);

// True when an unmasked SQLite file without our application id holds our
// tables (a file made before the id existed). Reads it without writing,
// also when a crash left a journal beside it.
bool schemaIsOurs(const QString &path);

// True when another process holds one of SQLite's locks on the file, or on
// the shared-memory index ("-shm") beside it that a WAL's readers keep:
// another program has the file open. Only looks; takes no lock.
bool lockedByAnotherProcess(const QByteArray &path);

// Writes `header` over bytes 0-15 in place: one write inside the first sector,
// then a flush to disk; nothing is copied or renamed, so whatever the file's
// size it costs the same, a link is followed to its target and the file keeps
// its owner and mode. Writes only when the bytes found are `expected`. When a
// step fails, the bytes found are written back, so the file is as it was, and
// the cause (in Chinese) is returned in *error.
bool writeHeader(const QString &path, const QByteArray &header, const QByteArray &expected,
                 QString *error = nullptr);

// Over whatever the first 16 bytes are (tests and tools). A missing file is
// left alone (true).
bool maskDatabaseHeader(const QString &path);
bool restoreDatabaseHeader(const QString &path);

}
