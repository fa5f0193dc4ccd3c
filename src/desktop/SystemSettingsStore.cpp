/*
 * Reads the super user's password from a system-wide INI file, whose path the
 * KAVANTO_SYSTEM_SETTINGS environment variable can replace.
 */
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
    // A missing file gives an empty string.
    if (!QFileInfo::exists(path))
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("Security/SuperUserpass")).toString();
}

}
