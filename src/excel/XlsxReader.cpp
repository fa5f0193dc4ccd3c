#include "XlsxReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <unzip.h>

namespace {

// One member of the zip as bytes; empty when it is missing.
QByteArray member(unzFile zip, const char *name)
{
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray data;
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, got);
    unzCloseCurrentFile(zip);
    return got < 0 ? QByteArray() : data;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inItem) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// "AB12" -> column 28, row 12.
bool parseReference(const QString &ref, int *row, int *column)
{
    int c = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    *row = ref.mid(i).toInt(&ok);
    *column = c;
    return ok && c > 0;
}

}

bool XlsxReader::open(const QString &path, QString *error)
{
    m_cells.clear();
    m_numbers.clear();
    m_rows = m_columns = 0;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        if (error)
            *error = QStringLiteral("not a workbook");
        return false;
    }
    const QStringList strings = sharedStrings(member(zip, "xl/sharedStrings.xml"));
    const QByteArray sheet = member(zip, "xl/worksheets/sheet1.xml");
    unzClose(zip);
    if (sheet.isEmpty()) {
        if (error)
            *error = QStringLiteral("no worksheet");
        return false;
    }
    QXmlStreamReader r(sheet);
    int row = 0, column = 0;
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            parseReference(r.attributes().value(QLatin1String("r")).toString(), &row, &column);
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            const QString text = r.readElementText();
            const QString value = type == QLatin1String("s") ? strings.value(text.toInt()) : text;
            m_cells.insert(key(row, column), m_cells.value(key(row, column)) + value);
            if (type.isEmpty() || type == QLatin1String("n"))
                m_numbers.insert(key(row, column));
            m_rows = std::max(m_rows, row);
            m_columns = std::max(m_columns, column);
        }
    }
    if (r.hasError()) {
        if (error)
            *error = r.errorString();
        return false;
    }
    return true;
}
