/*
 * Makes folders and files that only the running user can open. The umask is narrowed for writers
 * that take no mode of their own; folders are made parent-first and then chmodded to 0700; new
 * files are opened exclusively and narrowed to 0600 through their descriptor.
 */
#include "PrivateFiles.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

void narrowCreationMask()
{
    ::umask(077);
}

bool makeFolderNative(const QByteArray &path)
{
    if (path.isEmpty())
        return false;
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // For "/a/b" the parent "/a" is made first. A slash at index 0 ends the recursion at the root,
    // and a path without a slash has no parent to make.
    const int slash = path.lastIndexOf('/');
    if (slash > 0 && !makeFolderNative(path.left(slash)))
        return false;
    // EEXIST means the name appeared between the stat and the mkdir; that counts as success only
    // if it is a folder.
    if (::mkdir(path.constData(), folderMode) != 0)
        return errno == EEXIST && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    // The umask may have taken bits away (0200 would leave the folder unwritable).
    return ::chmod(path.constData(), folderMode) == 0;
}

bool makeFolder(const QString &path)
{
    QByteArray native = QFile::encodeName(path);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return makeFolderNative(native);
}

bool restrict(int fd)
{
    return fd >= 0 && ::fchmod(fd, fileMode) == 0;
}

bool createEmpty(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
    if (fd < 0)
        return false;
    const bool ok = restrict(fd);
    // close may change errno, and a caller of createEmpty reads errno to learn why restrict
    // failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}
