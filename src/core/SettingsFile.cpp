#include "SettingsFile.h"
#include "AppPaths.h"

#include <QFileInfo>
#include <QSettings>

namespace {
QString fullKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
}

SettingsFile::SettingsFile()
    : m_path(AppPaths::filePath(QStringLiteral("filename.ini")))
{
}

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{
}

bool SettingsFile::exists() const
{
    return QFileInfo::exists(m_path);
}

bool SettingsFile::hasKey(const QString &section, const QString &key) const
{
    QSettings s(m_path, QSettings::IniFormat);
    return s.contains(fullKey(section, key));
}

QString SettingsFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QSettings s(m_path, QSettings::IniFormat);
    const QVariant v = s.value(fullKey(section, key));
    if (!v.isValid())
        return def;
    // A value holding a comma comes back as a list; it was written as one text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

int SettingsFile::readInt(const QString &section, const QString &key, int def) const
{
    if (!hasKey(section, key))
        return def;
    bool ok = false;
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool SettingsFile::readBool(const QString &section, const QString &key, bool def) const
{
    if (!hasKey(section, key))
        return def;
    const QString text = readString(section, key).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        return v != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

void SettingsFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QSettings s(m_path, QSettings::IniFormat);
    s.setValue(fullKey(section, key), value);
    s.sync();
}

void SettingsFile::writeInt(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void SettingsFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, const QString &value,
                                  const QString &def)
{
    if (exists() && readString(section, key, def) == value)
        return false;
    writeString(section, key, value);
    return true;
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, int value, int def)
{
    if (exists() && readInt(section, key, def) == value)
        return false;
    writeInt(section, key, value);
    return true;
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, bool value, bool def)
{
    if (exists() && readBool(section, key, def) == value)
        return false;
    writeBool(section, key, value);
    return true;
}
