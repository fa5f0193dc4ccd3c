#include "XlsxReader.h"

#include "SheetRowCounter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <cstdio>
#include <unistd.h>
#include <unzip.h>

// One part of the zip, inflated as it is read and never beyond the cap, so that
// a hostile file cannot make us allocate or parse gigabytes.
// Once `stop` is set a read fails, so whatever is parsing the part ends.
class ZipPartDevice : public QIODevice
{
public:
    enum class Opened { Yes, Missing, Damaged };

    ZipPartDevice(unzFile zip, const std::atomic<bool> *stop) : m_zip(zip), m_stop(stop) {}
    ~ZipPartDevice() override { close(); }

    Opened openPart(const QString &name)
    {
        // Part names compare without regard to case, as the package format says.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
            return Opened::Missing;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return Opened::Damaged;
        m_inflated = 0;
        m_tooLarge = m_damaged = false;
        return QIODevice::open(QIODevice::ReadOnly) ? Opened::Yes : Opened::Damaged;
    }
    void close() override
    {
        if (isOpen()) {
            // A part read to its end is checked against its CRC here.
            if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                m_damaged = true;
        }
        QIODevice::close();
    }
    bool isSequential() const override { return true; }
    void setStop(const std::atomic<bool> *stop) { m_stop = stop; }
    bool tooLarge() const { return m_tooLarge; }
    bool damaged() const { return m_damaged; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_tooLarge || m_damaged || (m_stop && m_stop->load(std::memory_order_relaxed)))
            return -1;
        const qint64 room = WorkbookLimits::kMaxPartBytes - m_inflated;
        const int ask = int(std::min<qint64>({maxSize, room + 1, 1 << 20}));
        const int got = unzReadCurrentFile(m_zip, data, unsigned(ask));
        if (got < 0) {
            m_damaged = true;
            return -1;
        }
        m_inflated += got;
        if (m_inflated > WorkbookLimits::kMaxPartBytes) {
            m_tooLarge = true;
            return -1;
        }
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    const std::atomic<bool> *m_stop;
    qint64 m_inflated = 0;
    bool m_tooLarge = false;
    bool m_damaged = false;
};

namespace {

const QString kTooLarge = QStringLiteral("EXCEL文件中的%1解压后超过%2MB,不能导入");

QString tooLargeText(const QString &part)
{
    return kTooLarge.arg(part).arg(WorkbookLimits::kMaxPartBytes / (1024 * 1024));
}

QString damagedPartText(const QString &part)
{
    return QStringLiteral("EXCEL文件中的%1已损坏,不能导入").arg(part);
}

QString tooDeepText(const QString &part)
{
    return QStringLiteral("EXCEL文件中的%1的元素嵌套超过%2层,文件可能已损坏,不能导入")
        .arg(part)
        .arg(WorkbookLimits::kMaxDepth);
}

QString dtdText(const QString &part)
{
    return QStringLiteral("EXCEL文件中的%1含有文档类型定义(DTD),不能导入").arg(part);
}

// Every part but the worksheet is small; it is parsed from start to end, each
// token handed to `token` (a DTD refuses the part first). False, with the
// reason, when the part is missing (and required), too large or not
// well-formed (`unparsable`, with %1 for the part).
template<class Handler>
bool readPart(unzFile zip, const std::atomic<bool> *stop, const QString &part, bool required, const QString &unparsable,
              Handler token, QString *error)
{
    ZipPartDevice device(zip, stop);
    if (const ZipPartDevice::Opened opened = device.openPart(part); opened != ZipPartDevice::Opened::Yes) {
        if (opened == ZipPartDevice::Opened::Damaged) {
            *error = damagedPartText(part);
            return false;
        }
        if (required)
            *error = QStringLiteral("EXCEL文件缺少%1,文件可能已损坏").arg(part);
        return !required;
    }
    QXmlStreamReader xml(&device);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) {
            *error = dtdText(part);
            return false;
        }
        if (xml.isStartElement() && ++depth > WorkbookLimits::kMaxDepth) {
            *error = tooDeepText(part);
            return false;
        }
        token(xml);
        // After the token, whose handler may have read on to its element's end.
        if (xml.isEndElement())
            --depth;
    }
    device.close();
    if (device.tooLarge()) {
        *error = tooLargeText(part);
        return false;
    }
    if (xml.hasError() || device.damaged()) {
        *error = unparsable.arg(part);
        return false;
    }
    return true;
}

// readPart for a handler that sees each start element.
template<class Handler>
bool parsePart(unzFile zip, const std::atomic<bool> *stop, const QString &part, bool required, Handler handler,
               QString *error)
{
    return readPart(
        zip, stop, part, required, QStringLiteral("EXCEL文件中的%1无法解析,文件可能已损坏"),
        [&handler](QXmlStreamReader &xml) {
            if (xml.isStartElement())
                handler(xml);
        },
        error);
}

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The r:id of a <sheet>, in the transitional or the strict namespace.
QString relationshipId(const QXmlStreamReader &xml)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == QLatin1String("id") && a.namespaceUri().contains(QLatin1String("relationships")))
            return a.value().toString();
    return {};
}

struct Relationship {
    QString type;
    QString target;
};

// The relationships of a part, by id; targets resolved against the part's folder.
QHash<QString, Relationship> relationships(unzFile zip, const std::atomic<bool> *stop, const QString &part, QString *error,
                                          bool *ok)
{
    const QString folder = part.contains(QLatin1Char('/')) ? part.section(QLatin1Char('/'), 0, -2) : QString();
    const QString file = part.section(QLatin1Char('/'), -1);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
        + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    *ok = parsePart(
        zip, stop, relsPart, false,
        [&](QXmlStreamReader &xml) {
            if (xml.name() != QLatin1String("Relationship")
                || attribute(xml, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                return;
            QString target = attribute(xml, "Target");
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : (folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
            rels.insert(attribute(xml, "Id"), {attribute(xml, "Type"), QDir::cleanPath(target)});
        },
        error);
    return rels;
}

QString targetOfType(const QHash<QString, Relationship> &rels, const char *typeEnd)
{
    for (const Relationship &r : rels)
        if (r.type.endsWith(QLatin1String(typeEnd)))
            return r.target;
    return {};
}

// "AB12" -> column 28, row 12; false unless letters then digits.
bool parseReference(QStringView ref, qint64 *row, int *column)
{
    qint64 c = 0;
    qsizetype i = 0;
    while (i < ref.size() && i < 4 && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i >= ref.size() || !ref.at(i).isDigit())
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1)
        return false;
    *row = r;
    *column = int(c);
    return true;
}

// What the workbook part says: the date system, whether stored results are
// stale, and the parts of the first worksheet, shared strings and styles.
struct WorkbookParts {
    bool date1904 = false;
    bool staleResults = false;
    QString sheetPart;
    QString stringsPart; // empty: none
    QString stylesPart;  // empty: none
};

// The workbook part, found through the package's relationships (usually
// xl/workbook.xml), and its first tab that is a worksheet (chart sheets are
// not), as the spreadsheet orders its tabs. False, with the reason, when it
// cannot be read, the worksheet is hidden or there is none.
bool readWorkbook(unzFile zip, const std::atomic<bool> *stop, const QString &path, WorkbookParts *parts, QString *error)
{
    bool ok = false;
    const QHash<QString, Relationship> packageRels = relationships(zip, stop, QString(), error, &ok);
    if (!ok)
        return false;
    QString workbookPart = targetOfType(packageRels, "/officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");

    struct SheetEntry {
        QString id, name;
        bool hidden = false;
    };
    QList<SheetEntry> sheetEntries;
    auto isTrue = [](const QString &v) {
        return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    if (!parsePart(
            zip, stop, workbookPart, true,
            [&](QXmlStreamReader &xml) {
                if (xml.name() == QLatin1String("workbookPr")) {
                    parts->date1904 = isTrue(attribute(xml, "date1904"));
                } else if (xml.name() == QLatin1String("calcPr")) {
                    // The writer's own word that no stored result is to be
                    // trusted (a library writes 0 for every formula).
                    parts->staleResults = isTrue(attribute(xml, "fullCalcOnLoad"));
                } else if (xml.name() == QLatin1String("sheet")) {
                    const QString state = attribute(xml, "state");
                    sheetEntries << SheetEntry{relationshipId(xml), attribute(xml, "name"),
                                               !state.isEmpty() && state != QLatin1String("visible")};
                }
            },
            error))
        return false;
    const QHash<QString, Relationship> rels = relationships(zip, stop, workbookPart, error, &ok);
    if (!ok)
        return false;

    for (const SheetEntry &sheet : std::as_const(sheetEntries)) {
        const Relationship r = rels.value(sheet.id);
        if (r.type.endsWith(QLatin1String("/worksheet"))) {
            if (sheet.hidden) {
                *error = hiddenSheetMessage(sheet.name);
                return false;
            }
            parts->sheetPart = r.target;
            break;
        }
    }
    if (parts->sheetPart.isEmpty()) {
        *error = QStringLiteral("EXCEL文件中没有工作表：") + path;
        return false;
    }
    parts->stringsPart = targetOfType(rels, "/sharedStrings");
    parts->stylesPart = targetOfType(rels, "/styles");
    return true;
}

// The shared strings, each the text of its runs; an empty part name: none.
bool readSharedStrings(unzFile zip, const std::atomic<bool> *stop, const QString &part, QStringList *strings,
                       QString *error)
{
    if (part.isEmpty())
        return true;
    QString current;
    int depth = 0; // inside <si>, <rPh> (phonetic guides, not shown) is left out
    bool phonetic = false;
    return readPart(
        zip, stop, part, true, QStringLiteral("EXCEL文件中的共享字符串(%1)无法解析,文件可能已损坏,不能导入"),
        [&](QXmlStreamReader &xml) {
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("si")) {
                    current.clear();
                    depth = 1;
                } else if (xml.name() == QLatin1String("rPh")) {
                    phonetic = true;
                } else if (xml.name() == QLatin1String("t") && depth && !phonetic) {
                    current += xml.readElementText();
                }
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("rPh")) {
                    phonetic = false;
                } else if (xml.name() == QLatin1String("si")) {
                    *strings << current;
                    depth = 0;
                }
            }
        },
        error);
}

// What each cell format (by its index) shows of a number; an empty part
// name: none, every cell plain.
bool readStyles(unzFile zip, const std::atomic<bool> *stop, const QString &part, QList<CellFormats::Shown> *styles,
                QString *error)
{
    if (part.isEmpty())
        return true;
    CellFormats::FormatTable formats;
    QList<int> formatIds;
    // Only the cell formats (cellXfs) and the number formats they use
    // (numFmts) count; conditional formats (dxfs) carry their own.
    QStringView section;
    if (!parsePart(
            zip, stop, part, true,
            [&](QXmlStreamReader &xml) {
                const QStringView name = xml.name();
                if (name == QLatin1String("numFmts") || name == QLatin1String("cellXfs")
                    || name == QLatin1String("cellStyleXfs") || name == QLatin1String("dxfs")
                    || name == QLatin1String("fonts"))
                    section = name == QLatin1String("numFmts") ? u"numFmts"
                        : name == QLatin1String("cellXfs")     ? u"cellXfs"
                                                               : u"";
                else if (name == QLatin1String("numFmt") && section == u"numFmts")
                    formats.add(attribute(xml, "numFmtId").toInt(), attribute(xml, "formatCode"));
                else if (name == QLatin1String("xf") && section == u"cellXfs")
                    formatIds << attribute(xml, "numFmtId").toInt();
            },
            error))
        return false;
    // Each code classified once, however many cell formats share it.
    styles->reserve(formatIds.size());
    for (int id : formatIds)
        *styles << formats.shown(id);
    return true;
}

}

XlsxReader::XlsxReader() = default;

XlsxReader::~XlsxReader()
{
    m_device.reset();
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

bool XlsxReader::open(const QString &path, QString *error, const std::atomic<bool> *stop)
{
    QString reason;
    m_stop = stop;
    auto fail = [&](const QString &why) {
        // A stopped opening has nothing to say.
        if (error)
            *error = stop && stop->load() ? QString() : why;
        return false;
    };
    if (!openZip(path, &reason))
        return fail(reason);
    const unzFile zip = static_cast<unzFile>(m_zip);
    WorkbookParts parts;
    if (!readWorkbook(zip, stop, path, &parts, &reason)
        || !readSharedStrings(zip, stop, parts.stringsPart, &m_strings, &reason)
        || !readStyles(zip, stop, parts.stylesPart, &m_styles, &reason))
        return fail(reason);
    m_sheetPart = parts.sheetPart;
    m_date1904 = parts.date1904;
    m_staleResults = parts.staleResults;
    m_numbers.emplace(m_date1904);
    SheetRowCounter counter;
    if (!countRows(&counter, &reason) || !startRows(counter, &reason))
        return fail(reason);
    // The stop belongs to the opening; the rows are read after it, when the
    // flag may be gone.
    m_stop = nullptr;
    m_device->setStop(nullptr);
    return true;
}

bool XlsxReader::openZip(const QString &path, QString *error)
{
    // Never a pipe or a device (a pipe waits forever, /dev/zero never ends):
    // the zip is read through the descriptor of the regular file looked at.
    m_file = RegularFile::open(path, WorkbookLimits::kMaxFileBytes);
    if (!m_file.isOpen()) {
        *error = m_file.problem(QStringLiteral("EXCEL文件“%1”").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    zlib_filefunc64_def calls;
    fill_fopen64_filefunc(&calls);
    calls.zopen64_file = [](voidpf opaque, const void *, int) -> voidpf {
        const int fd = ::dup(static_cast<const RegularFile *>(opaque)->descriptor());
        if (fd < 0)
            return nullptr;
        FILE *stream = ::fdopen(fd, "rb");
        if (!stream)
            ::close(fd);
        return stream;
    };
    calls.opaque = &m_file;
    m_zip = unzOpen2_64("", &calls);
    if (!m_zip) {
        *error = QStringLiteral("无法读取EXCEL文件：") + path;
        return false;
    }
    return true;
}

bool XlsxReader::countRows(SheetRowCounter *counter, QString *error)
{
    if (!startSheet(error))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = m_device->read(chunk.data(), chunk.size())) > 0;)
        counter->feed(QByteArrayView(chunk.constData(), got));
    m_device->close();
    if (m_stop && m_stop->load()) {
        error->clear();
        return false;
    }
    if (m_device->tooLarge()) {
        *error = tooLargeText(m_sheetPart);
        return false;
    }
    if (m_device->damaged()) {
        *error = QStringLiteral("EXCEL文件中的工作表(%1)无法解析,文件可能已损坏").arg(m_sheetPart);
        return false;
    }
    m_rowCount = counter->rows();
    return true;
}

bool XlsxReader::startRows(const SheetRowCounter &counter, QString *error)
{
    if (!startSheet(error))
        return false;
    // The prolog, up to the root element: a DTD there refuses the sheet as a
    // whole (no row of it was read).
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isDTD()) {
            *error = dtdText(m_sheetPart);
            return false;
        }
        if (m_xml.isStartElement())
            break;
    }
    // A sheet that ends inside a tag, a quoted value or a comment cannot
    // parse: refused now, not after the parse has held all of it. Nor is a
    // sheet parsed that would have it hold too many open elements.
    if (counter.endsInsideMarkup()) {
        *error = QStringLiteral("EXCEL文件中的工作表(%1)在标记中间结束,文件可能已损坏,不能导入").arg(m_sheetPart);
        return false;
    }
    if (counter.deepest() > WorkbookLimits::kMaxDepth) {
        *error = tooDeepText(m_sheetPart);
        return false;
    }
    return true;
}

bool XlsxReader::startSheet(QString *error)
{
    m_device.reset();
    m_device = std::make_unique<ZipPartDevice>(static_cast<unzFile>(m_zip), m_stop);
    if (const ZipPartDevice::Opened opened = m_device->openPart(m_sheetPart); opened != ZipPartDevice::Opened::Yes) {
        *error = opened == ZipPartDevice::Opened::Missing
            ? QStringLiteral("EXCEL文件的第一个工作表(%1)不存在,文件可能已损坏").arg(m_sheetPart)
            : QStringLiteral("EXCEL文件的第一个工作表(%1)已损坏,不能导入").arg(m_sheetPart);
        return false;
    }
    m_xml.setDevice(m_device.get());
    m_done = false;
    m_lastRow = 0;
    m_problem.reset();
    return true;
}

bool XlsxReader::stop(qint64 row, int column, const QString &reason)
{
    m_problem = CellProblem{row, column, reason};
    m_done = true;
    return false;
}

bool XlsxReader::next(SheetRow *row)
{
    while (!m_done && !m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isDTD())
            m_xml.raiseError(QStringLiteral("DTD"));
        if (m_xml.isEndElement() && m_xml.name() == QLatin1String("sheetData")) {
            readPastRows();
            break;
        }
        if (!m_xml.isStartElement() || m_xml.name() != QLatin1String("row"))
            continue;
        qint64 written = m_lastRow + 1;
        const QString r = m_xml.attributes().value(QLatin1String("r")).toString();
        if (!r.isEmpty()) {
            bool ok = false;
            written = r.toLongLong(&ok);
            if (!ok || written < 1)
                return stop(m_lastRow + 1, 0, QStringLiteral("之后的行号\"%1\"无效").arg(r));
        }
        // Said with the row as written, however far beyond a sheet it lies.
        if (written > WorkbookLimits::kMaxRows)
            return stop(written, 0, QStringLiteral("超出了EXCEL的最大行数%1").arg(WorkbookLimits::kMaxRows));
        const int number = int(written);
        if (number <= m_lastRow)
            return stop(number, 0,
                        number == m_lastRow ? QStringLiteral("在文件中出现了两次") : QStringLiteral("在文件中的位置顺序错乱"));
        m_lastRow = number;
        row->number = number;
        row->cells.clear();
        int lastColumn = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement() && m_xml.name() == QLatin1String("row"))
                break;
            if (m_xml.isStartElement() && m_xml.name() == QLatin1String("c")) {
                if (!readCell(number, row, &lastColumn))
                    break;
            } else if (m_xml.isStartElement()) {
                m_xml.skipCurrentElement();
            }
        }
        if (m_problem || m_xml.hasError())
            break;
        if (!row->cells.isEmpty())
            return true;
    }
    if (m_xml.hasError() && !m_problem)
        m_problem = CellProblem{m_lastRow, 0, QStringLiteral("及之后的内容无法读取,文件可能已损坏")};
    m_done = true;
    return false;
}

void XlsxReader::readPastRows()
{
    int depth = 0; // below the element that holds sheetData
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement()) {
            // Rows of the sheet that its sheetData does not hold.
            if (m_xml.name() == QLatin1String("sheetData") || (depth == 0 && m_xml.name() == QLatin1String("row"))) {
                m_problem = unreadableAfter(m_lastRow);
                return;
            }
            ++depth;
        } else if (m_xml.isEndElement()) {
            --depth;
        }
    }
    if (m_xml.hasError())
        m_problem = unreadableAfter(m_lastRow);
}

bool XlsxReader::readCell(int rowNumber, SheetRow *row, int *lastColumn)
{
    int column = *lastColumn + 1;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QStringView ref = attributes.value(QLatin1String("r"));
    if (!ref.isEmpty()) {
        qint64 refRow = 0;
        if (!parseReference(ref, &refRow, &column) || refRow != rowNumber)
            return stop(rowNumber, 0, QStringLiteral("中的单元格位置\"%1\"无效").arg(ref));
    }
    if (column > WorkbookLimits::kMaxColumns)
        return stop(rowNumber, 0, QStringLiteral("中的单元格位置\"%1\"超出了EXCEL的最大列数")
                                      .arg(ref.isEmpty() ? columnLetters(column) : ref.toString()));
    // Rows come in ascending order: a column marked with this row's number
    // was written before in this row.
    if (m_seenInRow.isEmpty())
        m_seenInRow.resize(WorkbookLimits::kMaxColumns + 1);
    if (m_seenInRow.at(column) == rowNumber)
        return stop(rowNumber, column, QStringLiteral("的单元格在文件中出现了两次"));
    m_seenInRow[column] = rowNumber;
    *lastColumn = std::max(*lastColumn, column);
    const QString type = attributes.value(QLatin1String("t")).toString();
    const int style = attributes.value(QLatin1String("s")).toInt();

    bool formula = false;
    std::optional<QString> value;
    QString inlineText;
    bool inlineString = false;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isEndElement() && m_xml.name() == QLatin1String("c"))
            break;
        if (!m_xml.isStartElement())
            continue;
        if (m_xml.name() == QLatin1String("f")) {
            formula = true;
            m_xml.skipCurrentElement();
        } else if (m_xml.name() == QLatin1String("v")) {
            value = m_xml.readElementText();
        } else if (m_xml.name() == QLatin1String("is")) {
            inlineString = true;
            // Text runs, without phonetic guides.
            while (!m_xml.atEnd()) {
                m_xml.readNext();
                if (m_xml.isEndElement() && m_xml.name() == QLatin1String("is"))
                    break;
                if (m_xml.isStartElement() && m_xml.name() == QLatin1String("rPh"))
                    m_xml.skipCurrentElement();
                else if (m_xml.isStartElement() && m_xml.name() == QLatin1String("t"))
                    inlineText += m_xml.readElementText();
            }
        } else {
            m_xml.skipCurrentElement();
        }
    }
    if (m_xml.hasError())
        return false;

    SheetCell cell;
    if (formula && m_staleResults) {
        // The workbook says its stored results are stale: the 0 a library
        // writes for every formula is no result.
        cell = SheetCell::problemOf(staleResultReason());
    } else if (type == QLatin1String("inlineStr")) {
        if (!inlineString)
            return true;
        cell.text = inlineText;
    } else if (formula && (!value || value->isEmpty()) && type != QLatin1String("str")) {
        // A script's formula without its result: what it computes is unknown
        // here. (A text formula's empty result is an empty text.)
        cell = SheetCell::problemOf(missingResultReason());
    } else if (!value) {
        return true; // a formatted empty cell
    } else if (type == QLatin1String("s")) {
        bool ok = false;
        const qint64 index = value->trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= m_strings.size())
            return stop(rowNumber, column, QStringLiteral("的共享字符串编号\"%1\"无效").arg(*value));
        cell.text = m_strings.at(index);
    } else if (type == QLatin1String("str")) {
        cell.text = *value;
    } else if (type == QLatin1String("b")) {
        cell = {value->trimmed() == QLatin1String("0") ? QStringLiteral("False") : QStringLiteral("True"), SheetCell::Boolean};
    } else if (type == QLatin1String("e")) {
        cell = SheetCell::problemOf(QStringLiteral("是错误值%1").arg(*value));
    } else if (type == QLatin1String("d")) {
        const QDateTime moment = QDateTime::fromString(value->trimmed(), Qt::ISODateWithMs);
        if (!moment.isValid()) {
            cell = SheetCell::problemOf(QStringLiteral("的日期\"%1\"无效").arg(*value));
            row->cells.insert(column, cell);
            return true;
        }
        // A date by its type: shown as its format shows a day number.
        CellFormats::Shown shown = m_styles.value(style);
        if (shown.plain())
            shown.date = true;
        const double day = double(CellFormats::dayZero(m_date1904).daysTo(moment.date()))
            + moment.time().msecsSinceStartOfDay() / 86400000.0;
        cell = m_numbers->cell(day, shown);
    } else {
        if (value->trimmed().isEmpty())
            return true;
        bool ok = false;
        const double number = value->trimmed().toDouble(&ok);
        if (ok)
            cell = m_numbers->cell(number, m_styles.value(style));
        else
            cell = SheetCell::problemOf(QStringLiteral("的数值\"%1\"无效").arg(*value));
    }
    if (cell.holdsValue())
        row->cells.insert(column, cell);
    return true;
}
