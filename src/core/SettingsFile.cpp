#include "SettingsFile.h"
#include "AppPaths.h"
#include "BoundedRead.h"
#include "FileReplace.h"
#include "Messages.h"
#include "SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Plain ini text: "[Section]" lines and "Key=Value" lines. Sections and keys
// match without regard to case. The file is read at every access and rewritten
// whole (atomically) at every write, so every reader sees a write at once. We
// write UTF-8; a file that is not valid UTF-8 was written by the old program in
// GBK, and is read as GBK and written back in GBK (a value GBK cannot hold turns
// the file into UTF-8, so nothing is lost).
struct IniLine {
    QString section; // the section the line belongs to
    QString key;     // empty for section headers and other lines
    QString text;    // the line as written
};

enum class Encoding { Utf8, Gbk };

struct IniFile {
    QList<IniLine> lines;
    Encoding encoding = Encoding::Utf8;
    bool readable = true; // false: the file is there but could not be read
    QString problem;      // why not, in Chinese
};

// Settings are a few kilobytes; a file far above that is not ours, and reading
// it at every access would stall every window.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Said once per file and run: the settings are read at every access.
void sayOnce(const QString &path, const QString &text)
{
    static QMutex mutex;
    static QSet<QString> said;
    {
        QMutexLocker lock(&mutex);
        if (said.contains(path))
            return;
        said.insert(path);
    }
    Messages::get().box(text);
}

QString decode(const QByteArray &bytes, Encoding *encoding)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        *encoding = Encoding::Utf8;
        return text;
    }
    *encoding = Encoding::Gbk;
    QStringDecoder gbk("GBK");
    return gbk(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Gbk) {
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk(text);
        if (gbk.isValid() && !gbk.hasError())
            return bytes;
    }
    return text.toUtf8();
}

IniFile readFile(const QString &path)
{
    IniFile ini;
    const QString shown = QDir::toNativeSeparators(path);
    const BoundedRead file = BoundedRead::file(path, kMaxFileSize);
    switch (file.outcome()) {
    case BoundedRead::Outcome::Read:
        break;
    case BoundedRead::Outcome::Missing:
        return ini;
    case BoundedRead::Outcome::NotRegular: {
        // A pipe, folder or device (or a link to one) by the settings' name:
        // moved aside, and the settings start afresh in a new file.
        const QString aside = SetAside::rename(path, QStringLiteral(".not-a-file"));
        if (aside.isEmpty()) {
            ini.readable = false;
            ini.problem = file.problem(QStringLiteral("设置文件“%1”").arg(shown));
            sayOnce(path, QStringLiteral("%1；程序按默认设置运行。").arg(ini.problem));
            return ini;
        }
        Messages::get().box(QStringLiteral("设置文件“%1”不是普通文件（是文件夹、管道或设备），已改名为“%2”放在一边；"
                                           "程序按默认设置运行，新的设置写进新的文件。")
                                .arg(shown, QDir::toNativeSeparators(aside)));
        return ini;
    }
    case BoundedRead::Outcome::TooLarge:
    case BoundedRead::Outcome::Failed:
        ini.readable = false;
        ini.problem = file.problem(QStringLiteral("设置文件“%1”").arg(shown));
        // Too large, or not ours to read (mode 000, another owner): the shop
        // runs on defaults, and is told so once.
        sayOnce(path, QStringLiteral("%1，也不会改写它；程序按默认设置运行。").arg(ini.problem));
        return ini;
    }
    // Settings are text: a zero byte means another file under this name (a
    // link to the database, say), which a rewrite would destroy.
    if (file.bytes().contains('\0')) {
        ini.readable = false;
        ini.problem = QStringLiteral("设置文件“%1”里有不是文字的内容（也许它是别的文件），程序没有读取它").arg(shown);
        sayOnce(path, QStringLiteral("%1，也不会改写它；程序按默认设置运行。").arg(ini.problem));
        return ini;
    }
    QString section;
    const QStringList raw = decode(file.bytes(), &ini.encoding).split(QLatin1Char('\n'));
    QList<IniLine> &lines = ini.lines;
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
    return ini;
}

QList<IniLine> readLines(const QString &path)
{
    return readFile(path).lines;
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

bool SettingsFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniFile ini = readFile(m_path);
    auto failed = [this](const QString &reason) {
        Messages::get().box(QStringLiteral("设置保存失败：文件“%1”不能写入（%2），设置没有改变。")
                                .arg(QDir::toNativeSeparators(m_path), reason));
        return false;
    };
    // Rewriting a file we could not read would throw every other setting away.
    if (!ini.readable)
        return failed(ini.problem.isEmpty() ? QStringLiteral("文件无法读取") : ini.problem);
    QList<IniLine> &lines = ini.lines;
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
    const QByteArray bytes = encode(out, ini.encoding);
    // Through a link to the settings kept elsewhere; 0600 whatever was there.
    QString why;
    if (!FileReplace::replaceWhole(m_path, bytes, {FileReplace::Links::Follow, FileReplace::Mode::Private}, &why))
        return failed(why);
    return true;
}

bool SettingsFile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool SettingsFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, const QString &value,
                                  const QString &def)
{
    if (exists() && readString(section, key, def) == value)
        return false;
    return writeString(section, key, value);
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, int value, int def)
{
    if (exists() && readInt(section, key, def) == value)
        return false;
    return writeInt(section, key, value);
}

bool SettingsFile::writeIfChanged(const QString &section, const QString &key, bool value, bool def)
{
    if (exists() && readBool(section, key, def) == value)
        return false;
    return writeBool(section, key, value);
}
