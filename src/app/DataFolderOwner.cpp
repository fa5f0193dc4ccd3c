/*
 * Works out whether a root run must refuse a data folder owned by someone else, and words the
 * refusal with that owner's account name, or their number when no name is found.
 */
#include "DataFolderOwner.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace DataFolderOwner {

namespace {

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry = {};
    passwd *found = nullptr;
    // Uses the reentrant lookup with a 16 KiB buffer; a failed lookup or an entry without a name
    // falls back to the numeric id.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QStringLiteral("“%1”").arg(QFile::decodeName(found->pw_name));
    return QStringLiteral("（编号 %1）").arg(quint64(uid));
}

}

QString refusal(const QString &folder)
{
    if (::geteuid() != 0)
        return {};
    struct stat st;
    // A folder that cannot be read by stat, such as one not yet made, does not block the start;
    // neither does one owned by root.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid == 0)
        return {};
    const QString owner = userName(st.st_uid);
    return QStringLiteral("程序无法启动：数据文件夹“%1”属于用户%2，而程序正以 root（系统管理员）身份运行。"
                          "这样建立或保存的文件会属于 root，用户%2以后就无法打开它们。"
                          "请以用户%2的身份启动程序。程序没有改动这个文件夹。")
        .arg(QDir::toNativeSeparators(folder), owner);
}

}
