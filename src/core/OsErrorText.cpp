/*
 * Turns a system error number, or a Qt file's last error, into a short phrase in the user's words.
 * The errno switch gathers related numbers under one phrase and shows any other number with a
 * generic text; the QFileDevice form first recovers the errno by matching Qt's error text and
 * falls back to Qt's coarser error kind only when no text matches.
 */
#include "OsErrorText.h"

#include <QFileDevice>

#include <cerrno>

namespace OsErrorText {

QString describe(int errorNumber)
{
    switch (errorNumber) {
    // Related numbers share a phrase: to the user, a denied access and a refused operation read
    // alike.
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("所在的磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ELOOP:
        return QStringLiteral("链接层次过多");
    case ENAMETOOLONG:
        return QStringLiteral("路径太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EXDEV:
        return QStringLiteral("文件不能在不同的磁盘（分区）之间直接改名移动");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件或文件夹正被使用");
    case EEXIST:
        return QStringLiteral("同名的文件已经存在");
    case ENOTEMPTY:
        return QStringLiteral("文件夹不是空的");
    case EMLINK:
        return QStringLiteral("链接数目超过了限度");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("文件太大");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EAGAIN:
        return QStringLiteral("暂时无法完成，请稍后再试");
    case EINTR:
    case ECANCELED:
        return QStringLiteral("操作被中断");
    case ENOLCK:
    case EDEADLK:
        return QStringLiteral("无法给文件加锁");
    // An invalid argument and an unsupported operation are both shown as the file system lacking
    // the step.
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("所在的磁盘（文件系统）不支持这一步");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return QStringLiteral("设备不存在或没有准备好");
    case EUCLEAN:
        return QStringLiteral("磁盘上的文件系统已损坏");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
        return QStringLiteral("网络磁盘连接出错");
    case EBADF:
    case EFAULT:
    case ESPIPE:
        return QStringLiteral("程序使用文件的方式出错");
    default:
        // The number itself is shown, so an unlisted error still tells one case from another.
        return QStringLiteral("系统错误 %1").arg(errorNumber);
    }
}

QString describe(const QFileDevice &file)
{
    // Qt keeps the system's text of the error, not its number: found again
    // by comparing.
    const QString said = file.errorString();
    // Each errno from 1 to 133 is turned into the system's text and compared; the first match
    // decides, so the lowest number with that text wins.
    for (int error = 1; error < 134; ++error)
        if (said == qt_error_string(error))
            return describe(error);
    // No text matched, either because Qt wrote its own message or because the error lies beyond
    // 133; Qt's error kind then gives a broader phrase.
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("读取出错");
    case QFileDevice::WriteError:
        return QStringLiteral("写入出错");
    case QFileDevice::ResourceError:
        return QStringLiteral("系统资源不足（也许磁盘已满）");
    case QFileDevice::OpenError:
        return QStringLiteral("无法新建或打开文件");
    case QFileDevice::AbortError:
        return QStringLiteral("操作被中止");
    case QFileDevice::TimeOutError:
        return QStringLiteral("等待超时");
    case QFileDevice::RemoveError:
        return QStringLiteral("无法删除文件");
    case QFileDevice::RenameError:
        return QStringLiteral("无法给文件改名");
    case QFileDevice::PositionError:
    case QFileDevice::ResizeError:
        return QStringLiteral("无法改变文件的大小或位置");
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法设置文件的权限");
    case QFileDevice::CopyError:
        return QStringLiteral("无法复制文件");
    default:
        return QStringLiteral("文件操作出错");
    }
}
}
