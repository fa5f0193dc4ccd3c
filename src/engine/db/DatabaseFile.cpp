#include "DatabaseFile.h"

#include "FileCalls.h"
#include "OsErrorText.h"
#include "Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseFile {

QByteArray sqliteHeader()
{
    return QByteArray("SQLite format 3", 16); // the trailing zero byte is part of it
}

QByteArray marker()
{
    static const char bytes[16] = {'K', 'V', 'N', 'T', 0x1A, 'L', 'E', 'D', 'G', 'E', 'R', 0x00, 0x4B, 0x01, 0x7F, 0x00};
    return QByteArray(bytes, 16);
}

namespace {

// Every byte is the marker's or SQLite's at its place, and the whole is neither.
bool mixOfBothHeaders(const QByteArray &head)
{
    const QByteArray a = marker();
    const QByteArray b = sqliteHeader();
    if (head.size() != 16 || head == a || head == b)
        return false;
    for (int i = 0; i < 16; ++i)
        if (head.at(i) != a.at(i) && head.at(i) != b.at(i))
            return false;
    return true;
}

quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    if (bytes.size() < offset + 4)
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + offset);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Bytes 16-17 of the header; 1 stands for 65536.
quint32 pageSizeOf(const QByteArray &start)
{
    if (start.size() < 18)
        return 0;
    const quint32 size = (quint32(uchar(start.at(16))) << 8) | quint32(uchar(start.at(17)));
    return size == 1 ? 65536 : size;
}

// Whether another process holds a lock SQLite takes within [start, start + length).
bool lockHeldElsewhere(const QByteArray &path, off_t start, off_t length)
{
    // Looked at before opening: a device may act when opened.
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_GETLK, &lock) == 0
        && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

}

Probe probe(const QString &path)
{
    Probe result;
    const QByteArray native = QFile::encodeName(path);
    // Looked at before opening: opening a pipe waits for a writer, a device may act.
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        result.kind = errno == ENOENT ? HeaderKind::Missing : HeaderKind::Unreadable;
        result.error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.kind = HeaderKind::Foreign; // a folder, pipe or device by that name
        result.regular = false;
        return result;
    }
    // Non-blocking, should the name be swapped for a pipe meanwhile.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.kind = errno == ENOENT ? HeaderKind::Missing : HeaderKind::Unreadable;
        result.error = errno;
        return result;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.kind = HeaderKind::Foreign;
        result.regular = false;
        return result;
    }
    // The header's first 100 bytes hold the application id at 68.
    QByteArray start(100, '\0');
    const ssize_t got = ::pread(fd, start.data(), size_t(start.size()), 0);
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        result.kind = HeaderKind::Unreadable;
        result.error = readError;
        return result;
    }
    start.truncate(int(got));
    result.size = st.st_size;
    if (start.isEmpty()) {
        result.kind = HeaderKind::Empty;
        return result;
    }
    result.head = start.left(16);
    result.applicationId = bigEndian32(start, 68);
    if (result.head == sqliteHeader())
        result.kind = HeaderKind::Sqlite;
    else if (result.head == marker())
        result.kind = HeaderKind::Marker;
    else if (mixOfBothHeaders(result.head) && result.applicationId == applicationId)
        result.kind = HeaderKind::Torn;
    else
        result.kind = HeaderKind::Foreign;
    if (result.kind != HeaderKind::Sqlite && result.kind != HeaderKind::Torn && result.kind != HeaderKind::Marker) {
        result.applicationId = 0;
        return result;
    }
    result.pageSize = pageSizeOf(start);
    result.changeCounter = bigEndian32(start, 24);
    result.walMode = start.size() >= 20 && start.at(18) == 2 && start.at(19) == 2;
    return result;
}

HeaderKind classify(const QString &path)
{
    return probe(path).kind;
}

namespace {

bool readTableNames(const QByteArray &name, int flags, QStringList *tables)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            tables->append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

}

bool schemaIsOurs(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    QStringList tables;
    if (!readTableNames(native, SQLITE_OPEN_READONLY, &tables)) {
        // A journal a crash left cannot be rolled back by a reader: read the
        // file as it lies, which is enough to know its tables.
        tables.clear();
        const QByteArray uri = "file:" + native.toPercentEncoding("/") + "?immutable=1";
        if (!readTableNames(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &tables))
            return false;
    }
    return Schema::isOurTableSet(tables);
}

bool lockedByAnotherProcess(const QByteArray &path)
{
    // SQLite's lock bytes on the file (pending, reserved, the shared range)
    // start at 1 GiB; a WAL's readers hold the byte after the index's eight
    // lock slots in "-shm" for as long as they have it open.
    constexpr off_t lockBytes = 0x40000000;
    return lockHeldElsewhere(path, lockBytes, 512) || lockHeldElsewhere(path + "-shm", 120, 9);
}

bool writeHeader(const QString &path, const QByteArray &header, const QByteArray &expected, QString *error)
{
    Q_ASSERT(header.size() == 16 && expected.size() == 16);
    const FileCalls &io = FileCalls::get();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int fd = io.open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return fail(QStringLiteral("无法打开数据库文件“%1”写入文件头（%2），文件没有改动")
                        .arg(fileName(path), OsErrorText::describe(errno)));
    char found[16];
    if (::pread(fd, found, sizeof found, 0) != ssize_t(sizeof found) || QByteArray(found, 16) != expected) {
        ::close(fd);
        return fail(QStringLiteral("数据库文件“%1”的文件头与预期的不同，程序没有写入它").arg(fileName(path)));
    }
    const ssize_t written = io.pwrite(fd, header.constData(), 16, 0);
    int cause = written < 0 ? errno : 0;
    if (written == 16) {
        if (io.fsync(fd) == 0) {
            ::close(fd);
            return true;
        }
        cause = errno;
    } else if (written >= 0) {
        cause = EIO; // a write cut short
    }
    // Put back what was there, so a later start finds the file as it was.
    // A write that failed outright wrote nothing.
    const bool restored = written <= 0 || (io.pwrite(fd, expected.constData(), 16, 0) == 16 && io.fsync(fd) == 0);
    ::close(fd);
    if (!restored)
        return fail(QStringLiteral("无法写入数据库文件“%1”的文件头（%2），原来的文件头也没能写回；"
                                   "下次启动时程序会先检查这个文件")
                        .arg(fileName(path), OsErrorText::describe(cause)));
    return fail(QStringLiteral("无法写入数据库文件“%1”的文件头（%2），文件没有改动")
                    .arg(fileName(path), OsErrorText::describe(cause)));
}

namespace {

bool writeOver(const QString &path, const QByteArray &header)
{
    const Probe found = probe(path);
    if (found.kind == HeaderKind::Missing)
        return true;
    if (found.head.size() < 16)
        return false;
    return writeHeader(path, header, found.head);
}

}

bool maskDatabaseHeader(const QString &path)
{
    return writeOver(path, marker());
}

bool restoreDatabaseHeader(const QString &path)
{
    return writeOver(path, sqliteHeader());
}

}
