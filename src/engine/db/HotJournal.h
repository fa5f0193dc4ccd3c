#pragma once
#include "DatabaseFile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A rollback journal that a crash left beside an unmasked file, read the way
// SQLite plays it back (its documented format: a header of magic, record
// count, checksum nonce, the file's page count when the transaction began,
// sector size and page size, padded to a sector; then records of page
// number, page and checksum; then maybe more headers), and judged against the
// file before SQLite sees it. A backup put back where a killed run left its
// journal would have that journal rolled into it, and be ruined.
namespace HotJournal {

struct Reading {
    enum class Kind {
        Unreadable, // cannot be opened or read (error)
        Spent,      // nothing SQLite would play back: empty, or no journal header at its start
        Journal,    // a header SQLite would act on
    };
    Kind kind = Kind::Spent;
    int error = 0;
    bool headerSound = false; // page and sector size powers of two SQLite accepts
    quint32 pageSize = 0;
    quint32 originalPages = 0;  // the file's page count when the transaction began
    bool holdsPageOne = false;  // page 1 is among the records SQLite would play back
    quint32 pageOneCounter = 0; // the change counter in that copy of page 1
};

Reading read(const QByteArray &path);

// Why the journal cannot be the file's, as the end of a sentence in Chinese;
// empty when no sure sign says so. The sure signs: a header SQLite would
// refuse; a page size other than the file's; a file with fewer pages than it
// had when the transaction began (SQLite shrinks a file only after its
// journal is spent); a copy of page 1 whose change counter is neither the
// file's nor one less (a transaction moves it by one at most).
QString mismatch(const Reading &journal, const DatabaseFile::Probe &file);

}
