#include "FileReplace.h"
#include "FileCalls.h"
#include "OsErrorText.h"
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// A new, empty file beside the target, only we can open it; -1 with errno.
int createScratch(const FileCalls &io, const QByteArray &targetName, QByteArray *scratchName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *scratchName = targetName + ".saving-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = io.open(scratchName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               PrivateFiles::fileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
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
    if (error) {
        ::unlink(scratch.constData());
        if (error == EEXIST && rules.existing == Existing::Keep)
            return fail(QStringLiteral("已经有这个名字的文件"));
        return fail(OsErrorText::describe(error));
    }
    syncFolder(io, target);
    return true;
}
}
