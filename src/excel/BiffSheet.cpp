#include "BiffSheet.h"

#include "CellFormats.h"

#include <QBitArray>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

quint8 u8(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0;
}

quint16 u16(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(QByteArrayView b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

double f64(QByteArrayView b, qsizetype at)
{
    double v = 0;
    if (at >= 0 && at + 8 <= b.size()) {
        const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
        std::memcpy(&v, &bits, sizeof v);
    }
    return v;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The named stream of a compound file (MS-CFB), read by following its sector
// chain; no chain visits more sectors than the file holds, so a looped chain
// ends.
class CompoundFile
{
public:
    bool open(const QByteArray &file, QString *error)
    {
        m_file = file;
        const int shift = u16(file, 0x1E);
        if (file.size() < 512 || !file.startsWith(QByteArray(kSignature, 8)) || (shift != 9 && shift != 12))
            return fail(error);
        m_sectorSize = 1 << shift;
        m_sectors = quint32(std::max<qsizetype>(0, file.size() / m_sectorSize - 1));
        // The sector table's own sectors: 109 in the header, more in a chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << u32(file, 0x4C + 4 * i);
        quint32 difat = u32(file, 0x44);
        for (quint32 n = 0; difat < m_sectors && n < m_sectors; ++n) {
            const qsizetype base = offset(difat);
            for (int i = 0; i < m_sectorSize / 4 - 1; ++i)
                fatSectors << u32(file, base + 4 * i);
            difat = u32(file, base + m_sectorSize - 4);
        }
        const quint32 fatCount = std::min<quint32>({u32(file, 0x2C), quint32(fatSectors.size()), m_sectors});
        m_fat.reserve(qsizetype(fatCount) * (m_sectorSize / 4));
        for (quint32 i = 0; i < fatCount; ++i) {
            if (fatSectors.at(i) >= m_sectors)
                return fail(error);
            const qsizetype base = offset(fatSectors.at(i));
            for (int e = 0; e < m_sectorSize / 4; ++e)
                m_fat << u32(file, base + 4 * e);
        }
        m_directory = chain(m_fat, u32(file, 0x30), -1, m_sectorSize, m_file, 0);
        if (m_directory.size() < 128)
            return fail(error);
        m_miniCutoff = u32(file, 0x38);
        m_miniFatStart = u32(file, 0x3C);
        return true;
    }

    // The stream of the first name found; empty when none.
    QByteArray stream(const QStringList &names) const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int nameBytes = std::min<int>(u16(m_directory, at + 64), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + at),
                                                    std::max(0, nameBytes / 2 - 1));
            if (m_directory.at(at + 66) != 2 || !names.contains(name, Qt::CaseInsensitive))
                continue;
            const quint32 start = u32(m_directory, at + 116);
            const qint64 size = u32(m_directory, at + 120);
            if (size > WorkbookLimits::kMaxPartBytes)
                return {};
            if (size >= m_miniCutoff)
                return chain(m_fat, start, size, m_sectorSize, m_file, 0);
            // Small streams live in the mini stream, 64-byte sectors of the
            // root entry's stream.
            const QByteArray miniFatBytes = chain(m_fat, m_miniFatStart, -1, m_sectorSize, m_file, 0);
            QList<quint32> miniFat;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat << u32(miniFatBytes, i);
            const qint64 miniSize = std::min<qint64>(u32(m_directory, 120), WorkbookLimits::kMaxPartBytes);
            const QByteArray ministream = chain(m_fat, u32(m_directory, 116), miniSize, m_sectorSize, m_file, 0);
            return chain(miniFat, start, size, 64, ministream, -1);
        }
        return {};
    }

private:
    static bool fail(QString *error)
    {
        *error = QStringLiteral("不是有效的EXCEL文件");
        return false;
    }
    qsizetype offset(quint32 sector) const { return qsizetype(sector + 1) * m_sectorSize; }

    // The bytes of a chain in a table; size -1: the whole chain. Sector n lies
    // at (n + 1 + first) * sectorSize of data. Empty when the chain is shorter
    // than size or leaves the data.
    static QByteArray chain(const QList<quint32> &table, quint32 start, qint64 size, int sectorSize,
                            const QByteArray &data, int first)
    {
        QByteArray out;
        const qsizetype most = data.size() / sectorSize;
        quint32 sector = start;
        for (qsizetype steps = 0; sector != kEndOfChain && (size < 0 || out.size() < size); ++steps) {
            const qsizetype at = (qsizetype(sector) + 1 + first) * sectorSize;
            if (sector >= quint32(table.size()) || steps >= most || at < 0 || at + sectorSize > data.size())
                return size < 0 ? out : QByteArray();
            out.append(data.constData() + at, sectorSize);
            sector = table.at(sector);
        }
        if (size >= 0) {
            if (out.size() < size)
                return {};
            out.truncate(size);
        }
        return out;
    }

    QByteArray m_file;
    int m_sectorSize = 512;
    quint32 m_sectors = 0;
    QList<quint32> m_fat;
    QByteArray m_directory;
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = kEndOfChain;
};

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    qsizetype next = 0; // offset of the following record; 0 at the end
};

Record recordAt(QByteArrayView stream, qsizetype at)
{
    Record r;
    if (at < 0 || at + 4 > stream.size())
        return r;
    const quint16 size = u16(stream, at + 2);
    if (at + 4 + size > stream.size())
        return r;
    r.type = u16(stream, at);
    r.data = stream.sliced(at + 4, size);
    r.next = at + 4 + size;
    return r;
}

enum : quint16 {
    kBof = 0x0809, kEof = 0x000A, kDateMode = 0x0022, kCodePage = 0x0042, kFormat = 0x041E, kXf = 0x00E0,
    kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kDimension = 0x0200, kNumber = 0x0203, kRk = 0x027E,
    kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6, kBoolErr = 0x0205, kFormula = 0x0006,
    kString = 0x0207,
};

double rkValue(quint32 rk)
{
    double v = 0;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#%1").arg(code);
    }
}

// Reads across a record and the CONTINUE records after it, as one run of
// bytes, except inside a string's characters: there each continuation starts
// with its own flags byte (BIFF8), which says whether the characters go on in
// one or two bytes. Every read stops at the end of the bytes there are.
class Segments
{
public:
    explicit Segments(QList<QByteArrayView> segments, qsizetype at = 0) : m_segments(std::move(segments)), m_at(at) {}

    bool bytes(void *out, int count)
    {
        auto *to = static_cast<char *>(out);
        while (count > 0) {
            if (!settle())
                return false;
            const QByteArrayView s = m_segments.at(m_segment);
            const int n = int(std::min<qsizetype>(count, s.size() - m_at));
            std::memcpy(to, s.constData() + m_at, size_t(n));
            to += n;
            m_at += n;
            count -= n;
        }
        return true;
    }
    bool u8(quint8 *v) { return bytes(v, 1); }
    bool u16(quint16 *v)
    {
        char b[2];
        if (!bytes(b, 2))
            return false;
        *v = qFromLittleEndian<quint16>(b);
        return true;
    }
    bool u32(quint32 *v)
    {
        char b[4];
        if (!bytes(b, 4))
            return false;
        *v = qFromLittleEndian<quint32>(b);
        return true;
    }
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (!settle())
                return false;
            const qint64 n = std::min<qint64>(count, m_segments.at(m_segment).size() - m_at);
            m_at += n;
            count -= n;
        }
        return true;
    }
    // count characters, one byte each (Latin-1) or two (UTF-16) by flags.
    bool characters(int count, quint8 flags, QString *text)
    {
        bool wide = flags & 1;
        while (count > 0) {
            if (m_segment >= m_segments.size())
                return false;
            const QByteArrayView s = m_segments.at(m_segment);
            if (m_at >= s.size()) {
                if (++m_segment >= m_segments.size())
                    return false;
                m_at = 0;
                quint8 next = 0;
                if (!bytes(&next, 1))
                    return false;
                wide = next & 1;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const int n = int(std::min<qsizetype>(count, (s.size() - m_at) / width));
            if (n == 0)
                return false; // half a character
            if (wide) {
                const qsizetype from = text->size();
                text->resize(from + n);
                for (int i = 0; i < n; ++i)
                    (*text)[from + i] = QChar(qFromLittleEndian<quint16>(s.constData() + m_at + 2 * i));
            } else {
                text->append(QLatin1StringView(s.constData() + m_at, n));
            }
            m_at += n * width;
            count -= n;
        }
        return true;
    }
    // A BIFF8 unicode string: length (u16, or u8 when short), flags, rich text
    // and extended data sizes, characters, then what those sizes say.
    bool string(bool shortLength, QString *text)
    {
        quint16 count = 0;
        quint8 flags = 0;
        if (shortLength) {
            quint8 c = 0;
            if (!u8(&c))
                return false;
            count = c;
        } else if (!u16(&count)) {
            return false;
        }
        if (!u8(&flags))
            return false;
        quint16 runs = 0;
        quint32 extended = 0;
        if ((flags & 0x08) && !u16(&runs))
            return false;
        if ((flags & 0x04) && !u32(&extended))
            return false;
        text->clear();
        return characters(count, flags, text) && skip(qint64(runs) * 4) && skip(extended);
    }

private:
    // Moves past exhausted segments; false at the end of the bytes.
    bool settle()
    {
        while (m_segment < m_segments.size() && m_at >= m_segments.at(m_segment).size()) {
            ++m_segment;
            m_at = 0;
        }
        return m_segment < m_segments.size();
    }

    QList<QByteArrayView> m_segments;
    qsizetype m_segment = 0;
    qsizetype m_at = 0;
};

// The data of a record and of the CONTINUE records right after it.
QList<QByteArrayView> withContinues(QByteArrayView stream, const Record &r)
{
    QList<QByteArrayView> segments{r.data};
    for (Record c = recordAt(stream, r.next); c.next && c.type == kContinue; c = recordAt(stream, c.next))
        segments << c.data;
    return segments;
}

QByteArray codecOf(quint16 codePage)
{
    switch (codePage) {
    case 936: return "GBK";
    case 950: return "Big5";
    case 1200: return "UTF-16LE";
    case 0x8000: case 10000: return "macintosh";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

// A string as BIFF5 (code page bytes after an 8- or 16-bit length) or BIFF8
// (unicode string) writes it, starting at `at` of the segments' first.
QString readString(const QList<QByteArrayView> &segments, qsizetype at, bool shortLength, bool biff8,
                   const QByteArray &codec)
{
    if (biff8) {
        Segments s(segments, at);
        QString text;
        s.string(shortLength, &text);
        return text;
    }
    const QByteArrayView first = segments.value(0);
    const int count = shortLength ? u8(first, at) : u16(first, at);
    at += shortLength ? 1 : 2;
    const QByteArrayView bytes = first.sliced(std::min(at, first.size())).first(
        std::min<qsizetype>(count, std::max<qsizetype>(0, first.size() - at)));
    QStringDecoder decoder(codec.constData());
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

bool fail(QString *error, const QString &why)
{
    *error = why;
    return false;
}

QString badRangeText()
{
    return QStringLiteral("EXCEL文件中工作表的范围无效,文件可能已损坏,不能导入");
}

// The compound file's workbook stream; false, with the reason, when the bytes
// hold none. The file's bytes are let go on return.
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved in, so the bytes go with it
bool workbookStream(QByteArray file, QByteArray *stream, QString *error)
{
    CompoundFile cfb;
    if (!cfb.open(file, error)) {
        // Excel 4.0 and older wrote a bare record stream.
        if (u16(file, 0) == 0x0009 || u16(file, 0) == 0x0209 || u16(file, 0) == 0x0409)
            *error = QStringLiteral("此EXCEL文件的格式太旧(Excel 4.0及更早),请在EXCEL中另存为.xlsx后再导入");
        return false;
    }
    *stream = cfb.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (stream->isEmpty())
        return fail(error, QStringLiteral("EXCEL文件中没有工作簿内容,文件可能已损坏"));
    return true;
}

// Looked at every few thousand records, so a stop is heard within
// milliseconds, whatever the stream's size.
class StopCheck
{
public:
    explicit StopCheck(const std::atomic<bool> *stop)
        : m_stop(stop)
    {
    }
    bool operator()() { return m_stop && (++m_steps & 0xFFF) == 0 && m_stop->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool> *m_stop;
    qsizetype m_steps = 0;
};

// The workbook's globals, up to their EOF record: version, date system, code
// page, formats, cell formats, the first worksheet and the shared strings.
struct Globals {
    bool biff8 = false;
    QByteArray codec = "windows-1252";
    // Each format code is classified once, however many cell formats use it.
    CellFormats::FormatTable formats;
    QList<int> xfFormats;
    qint64 sheetOffset = -1; // the first worksheet's BOF record
    QStringList strings;

    // False, with the reason (empty once stopped), when the globals are no
    // BIFF5/BIFF8 ones, end early or name no worksheet. The sheet's name,
    // tab state and date system go to `sheet`.
    bool read(QByteArrayView stream, StopCheck &stopped, BiffSheet *sheet, QString *error)
    {
        Record r = recordAt(stream, 0);
        const quint16 version = u16(r.data, 0);
        if (r.type != kBof || (version != 0x0600 && version != 0x0500))
            return fail(error, QStringLiteral("不支持此版本的EXCEL文件,请另存为.xlsx后再导入"));
        biff8 = version == 0x0600;
        for (qsizetype at = r.next; (r = recordAt(stream, at)).next && r.type != kEof; at = r.next) {
            if (stopped())
                return fail(error, QString());
            take(stream, r, sheet);
        }
        // The globals end with their EOF record; a record running past the
        // stream (or none at all) means the stream was cut or damaged.
        if (r.type != kEof)
            return fail(error, QStringLiteral("EXCEL文件中的工作簿内容不完整,文件可能已损坏,不能导入"));
        if (sheetOffset < 0)
            return fail(error, QStringLiteral("EXCEL文件中没有工作表"));
        return true;
    }

    CellFormats::Shown shownOf(int xf) { return formats.shown(xfFormats.value(xf, 0)); }

private:
    void take(QByteArrayView stream, const Record &r, BiffSheet *sheet)
    {
        switch (r.type) {
        case kDateMode:
            sheet->date1904 = u16(r.data, 0) == 1;
            break;
        case kCodePage:
            codec = codecOf(u16(r.data, 0));
            break;
        case kFormat:
            formats.add(u16(r.data, 0), readString({r.data}, 2, !biff8, biff8, codec));
            break;
        case kXf:
            xfFormats << u16(r.data, 2);
            break;
        case kBoundSheet:
            // Worksheets only: a chart or macro sheet is no worksheet.
            if (sheetOffset < 0 && u8(r.data, 5) == 0) {
                sheetOffset = u32(r.data, 0);
                sheet->hidden = (u8(r.data, 4) & 0x03) != 0;
                sheet->name = readString({r.data}, 6, true, biff8, codec);
            }
            break;
        case kSst: {
            // Declared counts are not trusted: the strings are what the bytes hold.
            Segments s(withContinues(stream, r), 8);
            const quint32 declared = u32(r.data, 4);
            for (quint32 i = 0; i < declared; ++i) {
                QString text;
                if (!s.string(false, &text))
                    break;
                strings << text;
            }
            break;
        }
        default:
            break;
        }
    }
};

bool isCellRecord(quint16 type)
{
    return type == kNumber || type == kRk || type == kMulRk || type == kLabelSst || type == kLabel || type == kRString
        || type == kBoolErr || type == kFormula;
}

// The first worksheet's records, from its BOF record to its EOF record (an
// embedded chart's records between are passed over), into the sheet's cells:
// a sizing pass, then the cells one record at a time.
class SheetCells
{
public:
    SheetCells(QByteArrayView stream, Globals &globals, StopCheck &stopped, BiffSheet *sheet)
        : m_stream(stream)
        , m_globals(globals)
        , m_stopped(stopped)
        , m_sheet(sheet)
        , m_numbers(sheet->date1904)
    {
    }

    // False, with the reason (empty once stopped), when the sheet cannot be
    // read or goes beyond the format's sheet.
    bool read(QString *error)
    {
        const Record bof = recordAt(m_stream, m_globals.sheetOffset);
        if (bof.type != kBof)
            return fail(error, QStringLiteral("EXCEL文件中的工作表无法读取,文件可能已损坏"));
        // Each place once: the format holds 65536 rows of 256 columns.
        m_taken = QBitArray(qsizetype(65536) * 256);
        if (!reserve(bof.next))
            return fail(error, QString());
        int depth = 1;
        bool damaged = false;
        Record r;
        for (qsizetype at = bof.next; depth > 0 && (r = recordAt(m_stream, at)).next; at = r.next) {
            if (m_stopped())
                return fail(error, QString());
            if (r.type == kEof && !r.data.isEmpty()) {
                // An EOF record has no body: this is some other record damaged.
                damaged = true;
                break;
            }
            if (r.type == kBof)
                ++depth; // an embedded chart's records
            else if (r.type == kEof)
                --depth;
            else if (depth == 1 && !take(r))
                return fail(error, badRangeText());
        }
        if (depth == 0) {
            const std::optional<bool> cellsAfter = cellsAfterEnd(r.next);
            if (!cellsAfter)
                return fail(error, QString());
            damaged = *cellsAfter;
        }
        missingResult();
        if (damaged || depth > 0)
            noteCutShort();
        putInPlaceOrder();
        return true;
    }

private:
    // Room for every cell at once: grown by doubling, the list would hold its
    // old and new storage together at the end. False once stopped.
    bool reserve(qsizetype from)
    {
        qsizetype cellRecords = 0;
        for (Record c = recordAt(m_stream, from); c.next && c.type != kBof; c = recordAt(m_stream, c.next)) {
            if (m_stopped())
                return false;
            if (c.type == kEof)
                break;
            if (c.type == kMulRk)
                cellRecords += std::max<qsizetype>(0, (c.data.size() - 6) / 6);
            else if (isCellRecord(c.type))
                ++cellRecords;
        }
        m_sheet->cells.reserve(cellRecords);
        return true;
    }

    // Whether a cell record follows the sheet's EOF record before the next
    // substream's BOF record or the stream's end: an EOF record that ends the
    // sheet early, the rows after it unread. Nothing once stopped.
    std::optional<bool> cellsAfterEnd(qsizetype from)
    {
        for (Record c = recordAt(m_stream, from); c.next && c.type != kBof; c = recordAt(m_stream, c.next)) {
            if (m_stopped())
                return std::nullopt;
            if (isCellRecord(c.type))
                return true;
        }
        return false;
    }

    // One record of the sheet itself; false when it goes beyond the
    // format's sheet.
    bool take(const Record &r)
    {
        if (r.type == kDimension) {
            const quint32 rows = m_globals.biff8 ? u32(r.data, 4) : u16(r.data, 2);
            const quint16 columns = m_globals.biff8 ? u16(r.data, 10) : u16(r.data, 6);
            return rows <= 65536 && columns <= 256;
        }
        if (r.type == kString) {
            formulaText(r);
            return true;
        }
        return !isCellRecord(r.type) || cell(r);
    }

    // A cell record (MULRK: a run of numbers in one row); false when a cell
    // lies beyond the format's last column.
    bool cell(const Record &r)
    {
        const int row = u16(r.data, 0);
        const int column = u16(r.data, 2);
        const int xf = u16(r.data, 4);
        if (column > 255)
            return false;
        switch (r.type) {
        case kNumber:
            number(row, column, xf, f64(r.data, 6));
            break;
        case kRk:
            number(row, column, xf, rkValue(u32(r.data, 6)));
            break;
        case kMulRk:
            for (qsizetype i = 4, c = column; i + 6 <= r.data.size() - 2; i += 6, ++c) {
                if (c > 255)
                    return false;
                number(row, int(c), u16(r.data, i), rkValue(u32(r.data, i + 2)));
            }
            break;
        case kLabelSst:
            sharedString(row, column, u32(r.data, 6));
            break;
        case kLabel:
        case kRString:
            if (const qint64 k = place(row, column); k >= 0)
                add(k,
                    {readString(withContinues(m_stream, r), 6, false, m_globals.biff8, m_globals.codec),
                     SheetCell::Text});
            break;
        case kBoolErr:
            if (const qint64 k = place(row, column); k >= 0) {
                if (u8(r.data, 7))
                    problem(k, QStringLiteral("是错误值%1").arg(errorText(u8(r.data, 6))));
                else
                    add(k, {u8(r.data, 6) ? QStringLiteral("True") : QStringLiteral("False"), SheetCell::Boolean});
            }
            break;
        case kFormula:
            formula(r, row, column, xf);
            break;
        default:
            break;
        }
        return true;
    }

    void sharedString(int row, int column, quint32 index)
    {
        const qint64 k = place(row, column);
        if (k < 0)
            return;
        if (index >= quint32(m_globals.strings.size()))
            m_sheet->problems.insert(k, {row + 1, column + 1, QStringLiteral("的共享字符串编号\"%1\"无效").arg(index)});
        else
            add(k, {m_globals.strings.at(index), SheetCell::Text});
    }

    // A formula's stored result; a text result follows in a STRING record.
    void formula(const Record &r, int row, int column, int xf)
    {
        if (u16(r.data, 12) != 0xFFFF) {
            number(row, column, xf, f64(r.data, 6));
            return;
        }
        const qint64 k = place(row, column);
        if (k < 0)
            return;
        switch (u8(r.data, 6)) {
        case 0:
            m_pendingString = k;
            break;
        case 1:
            add(k, {u8(r.data, 8) ? QStringLiteral("True") : QStringLiteral("False"), SheetCell::Boolean});
            break;
        case 2:
            problem(k, QStringLiteral("是错误值%1").arg(errorText(u8(r.data, 8))));
            break;
        case 3:
            // The empty text (=IF(..,"",..)): the file holds that result, an
            // empty cell, as the .xlsx writes it.
            break;
        default:
            // No result type the format knows.
            problem(k, missingResultReason());
            break;
        }
    }

    void formulaText(const Record &r)
    {
        if (m_pendingString >= 0) {
            add(m_pendingString,
                {readString(withContinues(m_stream, r), 0, false, m_globals.biff8, m_globals.codec), SheetCell::Text});
            m_pendingString = -1;
        }
    }

    void number(int row, int column, int xf, double value)
    {
        if (const qint64 k = place(row, column); k >= 0)
            add(k, m_numbers.cell(value, m_globals.shownOf(xf)));
    }

    // The cell's key when the place is free; -1 (and the problem noted) when
    // the file writes it twice.
    qint64 place(int row, int column)
    {
        missingResult();
        const qint64 k = BiffSheet::key(row + 1, column + 1);
        m_lastRow = std::max(m_lastRow, row + 1);
        const qsizetype bit = qsizetype(row) * 256 + column;
        if (m_taken.testBit(bit)) {
            m_sheet->problems.insert(k, {row + 1, column + 1, QStringLiteral("的单元格在文件中出现了两次")});
            return -1;
        }
        m_taken.setBit(bit);
        return k;
    }

    void add(qint64 k, SheetCell cell) { m_sheet->cells.append({k, std::move(cell)}); }
    void problem(qint64 k, const QString &reason) { add(k, SheetCell::problemOf(reason)); }

    // A formula whose STRING record never came.
    void missingResult()
    {
        if (m_pendingString >= 0) {
            add(m_pendingString, SheetCell::problemOf(missingResultReason()));
            m_pendingString = -1;
        }
    }

    // The sheet's records ran past the stream, its EOF record is missing or
    // damaged, or cells follow it: what follows its last row cannot be read.
    void noteCutShort()
    {
        const CellProblem cut = unreadableAfter(m_lastRow);
        m_sheet->problems.insert(BiffSheet::key(int(cut.row), 0), cut);
    }

    void putInPlaceOrder()
    {
        QList<std::pair<qint64, SheetCell>> &cells = m_sheet->cells;
        auto byPlace = [](const std::pair<qint64, SheetCell> &a, const std::pair<qint64, SheetCell> &b) {
            return a.first < b.first;
        };
        if (!std::is_sorted(cells.cbegin(), cells.cend(), byPlace))
            std::stable_sort(cells.begin(), cells.end(), byPlace);
        // Each place is taken once (m_taken), so the order is strict.
        auto notBefore = [](const std::pair<qint64, SheetCell> &a, const std::pair<qint64, SheetCell> &b) {
            return a.first >= b.first;
        };
        Q_ASSERT(std::adjacent_find(cells.cbegin(), cells.cend(), notBefore) == cells.cend());
    }

    const QByteArrayView m_stream;
    Globals &m_globals;
    StopCheck &m_stopped;
    BiffSheet *m_sheet;
    CellFormats::NumberCells m_numbers;
    QBitArray m_taken;
    int m_lastRow = 0;           // the furthest row read, for a sheet that ends too early
    qint64 m_pendingString = -1; // a formula whose text result follows in a STRING record
};

}

bool BiffSheet::read(QByteArray file, BiffSheet *sheet, QString *error, const std::atomic<bool> *stop)
{
    QByteArray streamBytes;
    if (!workbookStream(std::move(file), &streamBytes, error))
        return false;
    const QByteArrayView stream(streamBytes);
    StopCheck stopped(stop);
    Globals globals;
    if (!globals.read(stream, stopped, sheet, error))
        return false;
    return SheetCells(stream, globals, stopped, sheet).read(error);
}
