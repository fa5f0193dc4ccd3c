#pragma once
#include <QByteArray>
#include <QString>

// The database file and the logs beside it (its journal, its WAL) copied
// under scratch names in its folder ("<file>.recovery-trial" and that name's
// "-journal", "-wal"), for SQLite to recover the copy before it is let at
// the file. The file and its logs are only read. The copies go with the
// object; those a crash left behind go with removeLeftovers.
class RecoveryCopy
{
public:
    explicit RecoveryCopy(const QByteArray &file);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy &) = delete;
    RecoveryCopy &operator=(const RecoveryCopy &) = delete;

    // Copies the file and each log that is there. False when a copy cannot be
    // made (a full disk): *cause says why in the user's words, and nothing of
    // the copy is left.
    bool make(QString *cause);
    QString path() const;

    // Removes the scratch copies beside the file: regular files of exactly
    // those names, never anything else.
    static void removeLeftovers(const QByteArray &file);

private:
    QByteArray m_file;
    QByteArray m_copy;
};
