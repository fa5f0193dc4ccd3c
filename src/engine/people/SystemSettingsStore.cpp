#include "SystemSettingsStore.h"

#include <QFileInfo>
#include <QSettings>

namespace SystemSettingsStore {

QString filePath()
{
    const QString overridden = qEnvironmentVariable("KAVANTO_SYSTEM_SETTINGS");
    return overridden.isEmpty() ? QStringLiteral("/etc/kavanto/kavanto.ini") : overridden;
}

QString superUserpass()
{
    const QString path = filePath();
    // Only a regular file of the size such a file has: a pipe would hang the
    // sign-in, a device or a huge file flood it.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > 64 * 1024)
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("Security/SuperUserpass")).toString();
}

}
