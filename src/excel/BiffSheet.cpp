#include "BiffSheet.h"

#include "CellFormats.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace {

quint8 u8(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

double f64(const QByteArray &b, qsizetype at)
{
    double v = 0;
    if (at + 8 <= b.size()) {
        const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
        std::memcpy(&v, &bits, sizeof v);
    }
    return v;
}

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The named stream of a compound file (MS-CFB), read by following its sector
// chain; every chain is bounded by the sector table's size, so a looped chain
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
        const quint32 fatCount = std::min<quint32>(u32(file, 0x2C), quint32(fatSectors.size()));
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
            const QByteArray ministream = chain(m_fat, u32(m_directory, 116), u32(m_directory, 120), m_sectorSize, m_file, 0);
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
    // at (n + first) * sectorSize of data. Empty when the chain is shorter
    // than size or leaves the data.
    static QByteArray chain(const QList<quint32> &table, quint32 start, qint64 size, int sectorSize,
                            const QByteArray &data, int first)
    {
        QByteArray out;
        quint32 sector = start;
        for (qsizetype steps = 0; sector != kEndOfChain && (size < 0 || out.size() < size); ++steps) {
            const qsizetype at = (qsizetype(sector) + 1 + first) * sectorSize;
            if (sector >= quint32(table.size()) || steps > table.size() || at < 0 || at + sectorSize > data.size())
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
    QByteArray data;
    qsizetype next = 0; // offset of the following record
};

Record recordAt(const QByteArray &stream, qsizetype at)
{
    Record r;
    if (at + 4 > stream.size())
        return r;
    const quint16 size = u16(stream, at + 2);
    if (at + 4 + size > stream.size())
        return r;
    r.type = u16(stream, at);
    r.data = stream.mid(at + 4, size);
    r.next = at + 4 + size;
    return r;
}

enum : quint16 {
    kBof = 0x0809, kEof = 0x000A, kDateMode = 0x0022, kCodePage = 0x0042, kFormat = 0x041E, kXf = 0x00E0,
    kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kDimension = 0x0200, kNumber = 0x0203, kRk = 0x027E,
    kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6, kBoolErr = 0x0205, kFormula = 0x0006,
    kString = 0x0207, kSharedFormula = 0x04BC, kArray = 0x0221, kTable = 0x0236,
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

// Reads a string whose characters may run on into CONTINUE records; each
// continuation starts with its own flags byte (BIFF8).
class StringReader
{
public:
    StringReader(QList<QByteArray> segments, bool biff8, const QByteArray &codec)
        : m_segments(std::move(segments)), m_biff8(biff8), m_codec(codec)
    {
    }
    // cch u16 (u8 when shortLength), flags (BIFF8), characters.
    QString read(qsizetype at, bool shortLength)
    {
        const QByteArray &first = m_segments.value(0);
        int count = shortLength ? u8(first, at) : u16(first, at);
        at += shortLength ? 1 : 2;
        if (!m_biff8) {
            QStringDecoder decoder(m_codec.constData());
            const QByteArray bytes = first.mid(at, count);
            return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        }
        quint8 flags = u8(first, at++);
        if (flags & 0x08)
            at += 2; // rich text runs count
        if (flags & 0x04)
            at += 4; // extended data size
        QString text;
        int segment = 0;
        while (count > 0 && segment < m_segments.size()) {
            const QByteArray &data = m_segments.at(segment);
            const int width = (flags & 1) ? 2 : 1;
            while (count > 0 && at + width <= data.size()) {
                text += QChar(width == 2 ? u16(data, at) : quint8(data.at(at)));
                at += width;
                --count;
            }
            if (++segment < m_segments.size()) {
                flags = u8(m_segments.at(segment), 0);
                at = 1;
            }
        }
        return text;
    }

private:
    QList<QByteArray> m_segments;
    bool m_biff8;
    QByteArray m_codec;
};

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

// libfreexl's own test for a date format (letters counted anywhere): a day
// number under such a format is counted out day by day there.
bool freexlCountsDays(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return true;
    const QString lower = code.toLower();
    const bool y = lower.contains(QLatin1Char('y')), m = lower.contains(QLatin1Char('m')),
               d = lower.contains(QLatin1Char('d'));
    return (y && m) || (m && d);
}

}

bool BiffSheet::read(const QByteArray &file, BiffSheet *sheet, QString *error)
{
    CompoundFile cfb;
    if (!cfb.open(file, error)) {
        // Excel 4.0 and older wrote a bare record stream; libfreexl's reading
        // of those sizes its cell table from unchecked cell positions.
        if (u16(file, 0) == 0x0009 || u16(file, 0) == 0x0209 || u16(file, 0) == 0x0409)
            *error = QStringLiteral("此EXCEL文件的格式太旧(Excel 4.0及更早),请在EXCEL中另存为.xlsx后再导入");
        return false;
    }
    const QByteArray stream = cfb.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    if (stream.isEmpty())
        return fail(QStringLiteral("EXCEL文件中没有工作簿内容,文件可能已损坏"));

    // Globals: version, date system, formats, cell formats, sheets, strings.
    Record r = recordAt(stream, 0);
    const quint16 version = u16(r.data, 0);
    if (r.type != kBof || (version != 0x0600 && version != 0x0500))
        return fail(QStringLiteral("不支持此版本的EXCEL文件,请另存为.xlsx后再导入"));
    const bool biff8 = version == 0x0600;
    QByteArray codec = "windows-1252";
    QHash<int, QString> formatCodes;
    QList<int> xfFormats;
    QList<quint32> sheetOffsets;
    quint32 sharedStrings = 0;
    int sheetCount = 0;
    for (qsizetype at = r.next; (r = recordAt(stream, at)).next && r.type != kEof; at = r.next) {
        switch (r.type) {
        case kDateMode:
            sheet->date1904 = u16(r.data, 0) == 1;
            break;
        case kCodePage:
            codec = codecOf(u16(r.data, 0));
            break;
        case kFormat:
            formatCodes.insert(u16(r.data, 0), StringReader({r.data}, biff8, codec).read(2, !biff8));
            break;
        case kXf:
            xfFormats << u16(r.data, 2);
            break;
        case kBoundSheet:
            // Worksheets only: a chart or macro sheet is no worksheet.
            if (sheet->sheetIndex < 0 && u8(r.data, 5) == 0) {
                sheet->sheetIndex = sheetCount;
                sheetOffsets.prepend(u32(r.data, 0));
            } else {
                sheetOffsets << u32(r.data, 0);
            }
            ++sheetCount;
            break;
        case kSst:
            sharedStrings = u32(r.data, 4);
            break;
        default:
            break;
        }
    }
    if (sheet->sheetIndex < 0)
        return fail(QStringLiteral("EXCEL文件中没有工作表"));
    auto shownOf = [&](int xf) {
        const int id = xfFormats.value(xf, 0);
        return CellFormats::classify(id, formatCodes.value(id));
    };

    // The sheets: the first one read cell by cell, every one checked for what
    // libfreexl cannot take.
    for (int s = 0; s < sheetOffsets.size(); ++s) {
        const bool first = s == 0;
        r = recordAt(stream, sheetOffsets.at(s));
        if (r.type != kBof)
            return fail(QStringLiteral("EXCEL文件中的工作表无法读取,文件可能已损坏"));
        int depth = 1;
        qint64 pendingString = -1; // a formula whose text result follows in a STRING record
        auto place = [&](int row, int column) -> qint64 {
            const qint64 k = key(row + 1, column + 1);
            if (!first)
                return -1;
            if (pendingString >= 0) {
                sheet->problems.insert(pendingString, {int(pendingString >> 16), int(pendingString & 0xFFFF),
                                                       QStringLiteral("的公式没有保存计算结果")});
                pendingString = -1;
            }
            if (sheet->values.contains(k) || sheet->texts.contains(k)) {
                sheet->problems.insert(k, {row + 1, column + 1, QStringLiteral("的单元格在文件中出现了两次")});
                return -1;
            }
            return k;
        };
        auto number = [&](int row, int column, int xf, double value) {
            if (freexlCountsDays(xfFormats.value(xf, 0), formatCodes.value(xfFormats.value(xf, 0)))
                && (value >= 2958466 || value <= -1))
                return false;
            const qint64 k = place(row, column);
            if (k >= 0)
                sheet->values.insert(k, CellFormats::numberCell(value, shownOf(xf), sheet->date1904));
            return true;
        };
        const QString farDate = QStringLiteral("EXCEL文件中有超出范围的日期,文件可能已损坏,不能导入");
        for (qsizetype at = r.next; depth > 0 && (r = recordAt(stream, at)).next; at = r.next) {
            const int row = u16(r.data, 0);
            const int column = u16(r.data, 2);
            const int xf = u16(r.data, 4);
            switch (r.type) {
            case kBof:
                ++depth;
                break;
            case kEof:
                --depth;
                break;
            case kDimension: {
                const quint32 rows = biff8 ? u32(r.data, 4) : u16(r.data, 2);
                const quint16 columns = biff8 ? u16(r.data, 10) : u16(r.data, 6);
                if (rows > 65536 || columns > 256)
                    return fail(QStringLiteral("EXCEL文件中工作表的范围无效,文件可能已损坏,不能导入"));
                break;
            }
            default:
                if (depth != 1)
                    break;
                // Past 256 columns libfreexl's cell table would overflow.
                if ((r.type == kNumber || r.type == kRk || r.type == kMulRk || r.type == kLabelSst || r.type == kLabel
                     || r.type == kRString || r.type == kBoolErr || r.type == kFormula)
                    && column > 255)
                    return fail(QStringLiteral("EXCEL文件中工作表的范围无效,文件可能已损坏,不能导入"));
                switch (r.type) {
                case kNumber:
                    if (!number(row, column, xf, f64(r.data, 6)))
                        return fail(farDate);
                    break;
                case kRk:
                    if (!number(row, column, xf, rkValue(u32(r.data, 6))))
                        return fail(farDate);
                    break;
                case kMulRk:
                    for (qsizetype i = 4, c = column; i + 6 <= r.data.size() - 2; i += 6, ++c)
                        if (!number(row, int(c), u16(r.data, i), rkValue(u32(r.data, i + 2))))
                            return fail(farDate);
                    break;
                case kLabelSst:
                    if (const qint64 k = place(row, column); k >= 0) {
                        if (u32(r.data, 6) >= sharedStrings)
                            sheet->problems.insert(k, {row + 1, column + 1,
                                                       QStringLiteral("的共享字符串编号\"%1\"无效").arg(u32(r.data, 6))});
                        sheet->texts.insert(k);
                    }
                    break;
                case kLabel:
                case kRString:
                    if (const qint64 k = place(row, column); k >= 0)
                        sheet->texts.insert(k);
                    break;
                case kBoolErr:
                    if (const qint64 k = place(row, column); k >= 0) {
                        if (u8(r.data, 7))
                            sheet->problems.insert(k, {row + 1, column + 1,
                                                       QStringLiteral("是错误值%1").arg(errorText(u8(r.data, 6)))});
                        else
                            sheet->values.insert(k, {u8(r.data, 6) ? QStringLiteral("True") : QStringLiteral("False"),
                                                     SheetCell::Boolean});
                    }
                    break;
                case kFormula: {
                    if (u16(r.data, 12) != 0xFFFF) {
                        if (!number(row, column, xf, f64(r.data, 6)))
                            return fail(farDate);
                        break;
                    }
                    const qint64 k = place(row, column);
                    if (k < 0)
                        break;
                    switch (u8(r.data, 6)) {
                    case 0:
                        pendingString = k;
                        break;
                    case 1:
                        sheet->values.insert(k, {u8(r.data, 8) ? QStringLiteral("True") : QStringLiteral("False"),
                                                 SheetCell::Boolean});
                        break;
                    case 2:
                        sheet->problems.insert(k, {row + 1, column + 1,
                                                   QStringLiteral("的公式结果是错误值%1").arg(errorText(u8(r.data, 8)))});
                        break;
                    default:
                        sheet->values.insert(k, {}); // an empty text
                        break;
                    }
                    break;
                }
                case kString:
                    if (first && pendingString >= 0) {
                        QList<QByteArray> segments{r.data};
                        for (Record c = recordAt(stream, r.next); c.next && c.type == kContinue; c = recordAt(stream, c.next))
                            segments << c.data;
                        sheet->values.insert(pendingString, {StringReader(segments, biff8, codec).read(0, false)});
                        pendingString = -1;
                    }
                    break;
                case kSharedFormula:
                case kArray:
                case kTable:
                case kContinue:
                    break;
                default:
                    break;
                }
            }
        }
        if (first && pendingString >= 0)
            sheet->problems.insert(pendingString, {int(pendingString >> 16), int(pendingString & 0xFFFF),
                                                   QStringLiteral("的公式没有保存计算结果")});
    }
    return true;
}
