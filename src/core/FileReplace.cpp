#include "FileReplace.h"
#include "FileCalls.h"
#include "OsErrorText.h"
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplace {

namespace {

constexpr int kMostLinkHops = 32;

// The file a name leads to: the name itself, or a link's final target.
// Empty when the links go round or too deep.
QString followLinks(const QString &path)
{
    QString target = path;
    for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
        if (hops >= kMostLinkHops)
            return {};
        target = QFileInfo(target).symLinkTarget();
    }
    return target;
}

constexpr char kScratchMark[] = ".saving-";

// "<name>.saving-<number in base 36>", the one form a scratch name has.
QByteArray scratchNameFor(const QByteArray &targetName, quint32 number)
{
    return targetName + kScratchMark + QByteArray::number(number, 36);
}

// The file name a scratch name is for; empty when entry is not exactly
// scratchNameFor's form (no capitals, no leading zeros, nothing after).
QByteArray scratchTarget(const QByteArray &entry)
{
    const qsizetype at = entry.lastIndexOf(kScratchMark);
    if (at <= 0)
        return {};
    const QByteArray number = entry.mid(at + qsizetype(sizeof kScratchMark) - 1);
    bool ok = false;
    const uint value = number.toUInt(&ok, 36);
    if (!ok || QByteArray::number(value, 36) != number)
        return {};
    return entry.left(at);
}

// A new, empty file beside the target, only we can open it, locked for the
// write; -1 with errno.
int createScratch(const FileCalls &io, const QByteArray &targetName, QByteArray *scratchName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *scratchName = scratchNameFor(targetName, QRandomGenerator::global()->generate());
        const int fd = io.open(scratchName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               PrivateFiles::fileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fd;
        // The lock tells a start's clean-up that this write is under way. A
        // clean-up that took the file in the moment before has removed it:
        // then another name. (Where the file system has no locks, the
        // instance lock alone keeps the clean-up and the writes apart.)
        ::flock(fd, LOCK_EX);
        struct stat st;
        if (::fstat(fd, &st) != 0 || st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// 0 or the errno of the first failed write. A write that takes only part of
// the bytes is followed by one for the rest.
int writeAll(const FileCalls &io, int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = io.pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC; // no progress: the device takes nothing more
        written += n;
    }
    return 0;
}

// The name is only taken when nothing has it yet: RENAME_NOREPLACE, or where
// the file system lacks the flag, a second link made (which never replaces)
// and the scratch name removed.
int moveIntoPlace(const FileCalls &io, const QByteArray &scratch, const QByteArray &target, Existing existing)
{
    if (existing == Existing::Replace)
        return io.rename(scratch.constData(), target.constData(), 0);
    if (io.rename(scratch.constData(), target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    if (::link(scratch.constData(), target.constData()) != 0)
        return -1;
    ::unlink(scratch.constData());
    return 0;
}

// The rename is durable once the folder is flushed too. The new file is in
// place by now, so a folder that cannot be flushed fails nothing.
void syncFolder(const FileCalls &io, const QString &target)
{
    const int dir = io.open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return;
    io.fsync(dir);
    ::close(dir);
}

}

bool replaceWhole(const QString &path, const QByteArray &bytes, Rules rules, QString *cause)
{
    auto fail = [&](const QString &why) {
        if (cause)
            *cause = why;
        return false;
    };
    QString target = path;
    if (rules.links == Links::Follow) {
        target = followLinks(path);
        if (target.isEmpty())
            return fail(QStringLiteral("链接层数太多"));
    } else if (QFileInfo(path).isSymLink()) {
        return fail(QStringLiteral("这是一个链接，程序不经链接写入"));
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing = {};
    const bool exists = ::lstat(targetName.constData(), &existing) == 0;
    if (exists && rules.existing == Existing::Keep)
        return fail(QStringLiteral("已经有这个名字的文件"));
    if (exists && rules.otherOwner == OtherOwner::Refuse && existing.st_uid != ::geteuid())
        return fail(QStringLiteral("文件属于另一个用户"));
    const mode_t mode = exists && rules.mode == Mode::Kept ? existing.st_mode & 07777 : PrivateFiles::fileMode;

    const FileCalls &io = FileCalls::get();
    QByteArray scratch;
    const int fd = createScratch(io, targetName, &scratch);
    if (fd < 0)
        return fail(OsErrorText::describe(errno));
    // The lock lasts while a descriptor is open: this one keeps it until the
    // rename is done, after the closing of fd has said how the writes went.
    const int lockHolder = ::dup(fd);
    int error = writeAll(io, fd, bytes);
    // Set after the bytes (not before), whatever the umask took away.
    if (!error && ::fchmod(fd, mode) != 0)
        error = errno;
    if (!error && io.fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && moveIntoPlace(io, scratch, targetName, rules.existing) != 0)
        error = errno;
    if (lockHolder >= 0)
        ::close(lockHolder);
    if (error) {
        ::unlink(scratch.constData());
        if (error == EEXIST && rules.existing == Existing::Keep)
            return fail(QStringLiteral("已经有这个名字的文件"));
        return fail(OsErrorText::describe(error));
    }
    syncFolder(io, target);
    return true;
}

QStringList removeScratchFiles(const QString &folder, const QStringList &names)
{
    QList<QByteArray> targets;
    for (const QString &name : names)
        targets << QFile::encodeName(name);
    QStringList removed;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return removed;
    // The listing reads through its own descriptor; dir stays for the removals.
    DIR *listing = ::fdopendir(::dup(dir));
    if (!listing) {
        ::close(dir);
        return removed;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!targets.contains(scratchTarget(name)))
            continue;
        // Looked at before opening: opening a device or a pipe may act.
        struct stat found;
        if (::fstatat(dir, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(found.st_mode)
            || found.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == found.st_dev && opened.st_ino == found.st_ino;
        // Held: a write is under way in another process.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (same && !held && ::unlinkat(dir, name.constData(), 0) == 0)
            removed << QFile::decodeName(name);
        ::close(fd);
    }
    ::closedir(listing);
    ::close(dir);
    return removed;
}
}
