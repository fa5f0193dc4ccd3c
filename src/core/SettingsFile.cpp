#include "SettingsFile.h"
#include "AppPaths.h"

#include <QFileInfo>
#include <QFile>
#include <QSaveFile>

namespace {

// Plain ini text, UTF-8: "[Section]" lines and "Key=Value" lines. Sections and
// keys match without regard to case. The file is read at every access and
// rewritten whole (atomically) at every write, so every reader sees a write at once.
struct IniLine {
    QString section; // the section the line belongs to
    QString key;     // empty for section headers and other lines
    QString text;    // the line as written
};

QList<IniLine> readLines(const QString &path)
{
    QList<IniLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QString section;
    const QStringList raw = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        IniLine entry{section, {}, line};
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            entry.section = section;
        } else if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            entry.key = line.left(eq).trimmed();
        }
        lines.append(entry);
    }
    while (!lines.isEmpty() && lines.last().text.trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const IniLine *findKey(const QList<IniLine> &lines, const QString &section, const QString &key)
{
    for (const IniLine &l : lines)
        if (!l.key.isEmpty() && same(l.section, section) && same(l.key, key))
            return &l;
    return nullptr;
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
    return findKey(readLines(m_path), section, key) != nullptr;
}

QString SettingsFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const QList<IniLine> lines = readLines(m_path);
    const IniLine *line = findKey(lines, section, key);
    if (!line)
        return def;
    return line->text.mid(line->text.indexOf(QLatin1Char('=')) + 1);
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
    QList<IniLine> lines = readLines(m_path);
    QString clean = value;
    clean.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    const QString text = key + QLatin1Char('=') + clean;
    int sectionEnd = -1;
    bool written = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (!same(lines[i].section, section))
            continue;
        sectionEnd = i;
        if (!lines[i].key.isEmpty() && same(lines[i].key, key)) {
            lines[i].text = text;
            written = true;
            break;
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            if (!lines.isEmpty())
                lines.append({QString(), QString(), QString()});
            lines.append({section, QString(), QLatin1Char('[') + section + QLatin1Char(']')});
            lines.append({section, key, text});
        } else {
            // After the section's last non-blank line.
            while (sectionEnd > 0 && lines[sectionEnd].text.trimmed().isEmpty())
                --sectionEnd;
            lines.insert(sectionEnd + 1, {section, key, text});
        }
    }
    QString out;
    for (const IniLine &l : lines)
        out += l.text + QLatin1Char('\n');
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(out.toUtf8());
        if (!file.commit())
            qWarning("cannot write %s", qPrintable(m_path));
    }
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
