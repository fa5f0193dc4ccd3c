/*
 * Reads a rollback journal left beside a database file, without writing, and judges whether it can
 * be that file's. read checks the journal's fixed header and, when its sizes are sound, walks the
 * records to find the first copy of page 1 and its change counter; mismatch compares that Reading
 * with the file's Probe and returns the first sure sign of a mismatch, or empty text.
 */
#include "HotJournal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HotJournal {

namespace {

constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kHeaderBytes = 28;
constexpr quint32 kAllRecords = 0xffffffff; // the record count of a journal never synced: up to its end
constexpr quint64 kLockByte = 0x40000000;   // SQLite's lock bytes; the page holding them is never journalled

quint32 bigEndian32(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool powerOfTwoWithin(quint32 value, quint32 low, quint32 high)
{
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// Reads exactly size bytes, retrying on EINTR and short reads; an end of file before size bytes
// sets errno to EIO for the caller's Unreadable.
bool readAt(int fd, quint64 offset, unsigned char *into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            errno = EIO; // cut short
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// SQLite's record checksum: the nonce plus every 200th byte from the end of the page.
quint32 checksum(quint32 nonce, const unsigned char *page, quint32 pageSize)
{
    quint32 sum = nonce;
    // Starts at pageSize - 200 and stops before index 0: a 1024-byte page adds bytes 824, 624,
    // 424, 224 and 24.
    for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200)
        sum += page[i];
    return sum;
}

// Walks the records SQLite would play back, segment by segment, until a
// header, a record or a checksum ends the playback; notes the first copy of
// page 1 among them.
void findPageOne(int fd, quint64 size, quint32 sectorSize, Reading *reading)
{
    const quint64 recordBytes = quint64(reading->pageSize) + 8;
    // The 1-based page holding the lock byte: with 4096-byte pages, 0x40000000 / 4096 + 1 =
    // 262145.
    const quint32 lockPage = quint32(kLockByte / reading->pageSize) + 1;
    QByteArray record(int(recordBytes), '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(record.data());
    unsigned char header[kHeaderBytes];
    quint64 headerAt = 0;
    while (headerAt + sectorSize <= size && readAt(fd, headerAt, header, sizeof header)
           && std::equal(header, header + 8, kMagic)) {
        quint32 records = bigEndian32(header + 8);
        const quint32 nonce = bigEndian32(header + 12);
        const quint64 first = headerAt + sectorSize;
        if (records == kAllRecords)
            records = quint32((size - first) / recordBytes);
        for (quint32 i = 0; i < records; ++i) {
            const quint64 at = first + i * recordBytes;
            if (at + recordBytes > size || !readAt(fd, at, bytes, size_t(recordBytes)))
                return;
            const quint32 page = bigEndian32(bytes);
            // A zero page number, the lock page or a wrong checksum ends the playback, and with it
            // the search.
            if (page == 0 || page == lockPage
                || bigEndian32(bytes + 4 + reading->pageSize) != checksum(nonce, bytes + 4, reading->pageSize))
                return;
            // Page 1 counts only when the file had pages when the transaction began; bytes 24-27
            // of the page hold SQLite's change counter.
            if (page == 1 && reading->originalPages >= 1) {
                reading->holdsPageOne = true;
                reading->pageOneCounter = bigEndian32(bytes + 4 + 24);
                return;
            }
        }
        // The next header starts at the next sector boundary.
        const quint64 end = first + quint64(records) * recordBytes;
        // Rounds up: a segment ending at 1000 with 512-byte sectors puts the next header at 1024.
        headerAt = (end + sectorSize - 1) / sectorSize * sectorSize;
    }
}

}

Reading read(const QByteArray &path)
{
    Reading reading;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        reading.kind = Reading::Kind::Unreadable;
        reading.error = errno;
        if (fd >= 0)
            ::close(fd);
        return reading;
    }
    const quint64 size = quint64(st.st_size);
    unsigned char header[kHeaderBytes] = {};
    // A file shorter than a header, or without the magic, stays Spent.
    if (size >= kHeaderBytes && !readAt(fd, 0, header, sizeof header)) {
        reading.kind = Reading::Kind::Unreadable;
        reading.error = errno;
    } else if (size >= kHeaderBytes && std::equal(header, header + 8, kMagic)) {
        // Without the magic SQLite plays nothing back.
        reading.kind = Reading::Kind::Journal;
        reading.originalPages = bigEndian32(header + 16);
        const quint32 sectorSize = bigEndian32(header + 20);
        reading.pageSize = bigEndian32(header + 24);
        reading.headerSound = powerOfTwoWithin(reading.pageSize, 512, 65536) && powerOfTwoWithin(sectorSize, 32, 65536);
        if (reading.headerSound)
            findPageOne(fd, size, sectorSize, &reading);
    }
    ::close(fd);
    return reading;
}

QString mismatch(const Reading &journal, const DatabaseFile::Probe &file)
{
    if (journal.kind != Reading::Kind::Journal)
        return {};
    if (!journal.headerSound)
        return QStringLiteral("它的文件头无效");
    if (journal.pageSize != file.pageSize)
        return QStringLiteral("它的页大小是 %1 字节，而数据库文件的是 %2 字节")
            .arg(journal.pageSize)
            .arg(file.pageSize);
    // The file's page count, a partial last page rounded up: 10000 bytes of 4096-byte pages are 3;
    // no page size counts 0.
    const quint64 pages = file.pageSize ? (quint64(file.size) + file.pageSize - 1) / file.pageSize : 0;
    if (pages < journal.originalPages)
        return QStringLiteral("它记下数据库文件原有 %1 页，而数据库文件只有 %2 页")
            .arg(journal.originalPages)
            .arg(pages);
    // The journal's copy is page 1 before the transaction, so the file's counter may equal it or
    // be one higher.
    if (journal.holdsPageOne && file.changeCounter != journal.pageOneCounter
        && file.changeCounter != journal.pageOneCounter + 1)
        return QStringLiteral("它记下的修改计数是 %1，而数据库文件的是 %2")
            .arg(journal.pageOneCounter)
            .arg(file.changeCounter);
    return {};
}

}
