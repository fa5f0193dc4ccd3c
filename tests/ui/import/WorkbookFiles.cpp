/*
 * Builds spreadsheet files for the import tests by hand. XlsxBook gathers row XML made by its
 * static helpers per sheet part, then write adds the workbook, relationship, shared-string and
 * style parts and zips them through writeZip. writeHostileWorkbook pairs each hostile file with a
 * plain one of matching size. BiffBook assembles an .xls workbook stream from records built in the
 * second anonymous namespace and wraps it in a compound file with its own sector table and
 * directory.
 */
#include "WorkbookFiles.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <zip.h>

namespace {

QByteArray escaped(const QString &text)
{
    // toHtmlEscaped turns &, <, > and the double quote into entities, so a value fits element text
    // and quoted attributes: a<b becomes a&lt;b.
    return text.toHtmlEscaped().toUtf8();
}

// Each sheet part is kSheetStart, the row XML, then kSheetEnd; writeZip's padding looks for the
// <sheetData> tag this ends with.
const char kSheetStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheetData>";
const char kSheetEnd[] = "</sheetData></worksheet>";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

}

QByteArray XlsxBook::text(const QString &ref, const QString &value)
{
    return "<c r=\"" + ref.toUtf8() + "\" t=\"inlineStr\"><is><t>" + escaped(value) + "</t></is></c>";
}

QByteArray XlsxBook::shared(const QString &ref, const QString &index)
{
    // The index is text written unchecked into <v>, so anything, numeric or not, in range or not,
    // reaches the reader.
    return "<c r=\"" + ref.toUtf8() + "\" t=\"s\"><v>" + escaped(index) + "</v></c>";
}

QByteArray XlsxBook::number(const QString &ref, double value, int style)
{
    // Seventeen significant digits bring every double back exactly: 2.5 is written as 2.5, 0.1 as
    // 0.10000000000000001. The style indexes cellXfs, which by default runs from 0 to 5.
    return "<c r=\"" + ref.toUtf8() + "\" s=\"" + QByteArray::number(style) + "\"><v>"
        + QByteArray::number(value, 'g', 17) + "</v></c>";
}

QByteArray XlsxBook::row(int number, const QList<QByteArray> &cells)
{
    QByteArray xml = "<row r=\"" + QByteArray::number(number) + "\">";
    for (const QByteArray &c : cells)
        xml += c;
    return xml + "</row>";
}

void XlsxBook::write(const QString &path) const
{
    QMap<QString, QByteArray> parts;
    QByteArray sheetsXml, relsXml, types;
    // Sheet i gets relationship rId(i+10) and sheetId i+1, clear of the rId1 and rId2 used below:
    // the first sheet is rId10, sheetId 1.
    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet &s = sheets.at(i);
        const QByteArray id = "rId" + QByteArray::number(i + 10);
        sheetsXml += "<sheet name=\"" + escaped(s.name) + "\" sheetId=\"" + QByteArray::number(i + 1) + "\""
            + (s.hidden ? " state=\"hidden\"" : "") + " r:id=\"" + id + "\"/>";
        relsXml += "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + (s.chart ? "chartsheet" : "worksheet")
            + "\" Target=\"" + s.part.toUtf8() + "\"/>";
        // A sheet whose part has no rows keeps its relationship but gets no part in the package.
        if (rows.contains(s.part))
            parts.insert("xl/" + s.part, kSheetStart + rows.value(s.part) + kSheetEnd);
    }
    relsXml += QByteArray("<Relationship Id=\"rId1\" Type=\"") + kRelNs + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    relsXml += QByteArray("<Relationship Id=\"rId2\" Type=\"") + kRelNs + "styles\" Target=\"styles.xml\"/>";
    parts.insert("[Content_Types].xml",
                 "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    parts.insert("_rels/.rels", QByteArray("<?xml version=\"1.0\"?><Relationships "
                                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                           "<Relationship Id=\"rId1\" Type=\"")
                                    + kRelNs + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    parts.insert("xl/workbook.xml",
                 "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 + QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>" + sheetsXml
                 + "</sheets>" + (fullCalcOnLoad ? "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>" : "")
                 + "</workbook>");
    parts.insert("xl/_rels/workbook.xml.rels",
                 "<?xml version=\"1.0\"?><Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 + relsXml + "</Relationships>");
    QByteArray stringsPart = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString &s : strings)
        stringsPart += "<si><t>" + escaped(s) + "</t></si>";
    parts.insert("xl/sharedStrings.xml", stringsXml.value_or(stringsPart + "</sst>"));
    // The default cellXfs has six entries, so a cell with style 2 uses number format 164
    // (yyyy/m/d) and style 5 format 166.
    parts.insert("xl/styles.xml", stylesXml ? *stylesXml :
                 "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
                 "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm\"/>"
                 "<numFmt numFmtId=\"166\" formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
                 "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                 "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                 "<xf numFmtId=\"165\"/><xf numFmtId=\"2\"/><xf numFmtId=\"166\"/></cellXfs>"
                 // A conditional format of its own must not change the cells' formats.
                 "<dxfs count=\"1\"><dxf><numFmt numFmtId=\"164\" formatCode=\"0.00\"/></dxf></dxfs></styleSheet>");
    // sheetXml replaces the first sheet's part whole, over any part built from rows; this same
    // path is the one writeZip pads.
    const QString first = sheets.isEmpty() ? QString() : "xl/" + sheets.first().part;
    if (sheetXml && !first.isEmpty())
        parts.insert(first, *sheetXml);
    writeZip(path, parts, padding, first);
    if (damagedFirstSheet) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return;
        QByteArray bytes = file.readAll();
        // The first mention of the name is in the part's local header, 30 bytes in.
        const qsizetype name = bytes.indexOf(first.toUtf8());
        // The four bytes replaced open the part's local header, its signature; a name found before
        // byte 30, or not at all (-1), leaves the file as zipped, and the rewrite keeps the
        // length.
        if (name >= 30)
            bytes.replace(name - 30, 4, "XXXX");
        file.seek(0);
        file.write(bytes);
    }
}

namespace {

XlsxBook oneSheet(const QByteArray &rows)
{
    XlsxBook book;
    book.sheets = {{QStringLiteral("客户"), QStringLiteral("worksheets/sheet1.xml")}};
    book.rows.insert(QStringLiteral("worksheets/sheet1.xml"),
                     XlsxBook::row(1, {XlsxBook::text(QStringLiteral("A1"), QStringLiteral("客户简称"))}) + rows);
    return book;
}

}

void writeHostileWorkbook(HostileWorkbook kind, const QString &hostile, const QString &plain)
{
    constexpr int kCellFormats = 20000;
    switch (kind) {
    case HostileWorkbook::UnclosedAttribute:
    case HostileWorkbook::UnclosedComment: {
        // 32 << 20 is 33,554,432 bytes. The attribute value or comment opened before it never
        // closes, so kSheetEnd's closing tags fall inside it; the plain file holds as many letters
        // as an inline string.
        const QByteArray filler(32 << 20, 'a');
        oneSheet(kind == HostileWorkbook::UnclosedAttribute ? "<row r=\"2\" x=\"" + filler : "<!--" + filler)
            .write(hostile);
        writePlainTextWorkbook(plain, filler.size());
        break;
    }
    case HostileWorkbook::LongFormatXlsx: {
        // The plain file's comment makes up the long code's size.
        auto styles = [&](const QByteArray &code, const QByteArray &filler) {
            // Every styles part carries a comment, so both are the same length: the hostile one
            // has the 60,000 '#' in the format code and an empty comment, the plain one a short
            // code and the '#' in the comment.
            QByteArray xml = "<?xml version=\"1.0\"?><styleSheet "
                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\""
                + code + "\"/></numFmts><!--" + filler + "--><cellXfs count=\"20000\">";
            for (int i = 0; i < kCellFormats; ++i)
                xml += "<xf numFmtId=\"164\"/>";
            return xml + "</cellXfs></styleSheet>";
        };
        // Style 19999 is the last of the 20,000 cell formats, all of which use format 164.
        XlsxBook book = oneSheet(XlsxBook::row(2, {XlsxBook::number(QStringLiteral("A2"), 2.5, 19999)}));
        book.stylesXml = styles("0.00" + QByteArray(60000, '#'), {});
        book.write(hostile);
        book.stylesXml = styles("0.00", QByteArray(60000, '#'));
        book.write(plain);
        break;
    }
    case HostileWorkbook::LongFormatXls: {
        // One format of 30,000 characters; 20,000 cell formats using it, one
        // cell each. The plain file holds a string of that size instead.
        BiffBook book;
        book.strings = {QStringLiteral("客户简称")};
        book.xfs.clear();
        QByteArray cells = BiffBook::text(1, 1, 0);
        // Cell i lands in row i+2, column B, with xf i, so each of the 20,000 xfs is used once;
        // the header string sits in A1.
        for (int i = 0; i < kCellFormats; ++i) {
            book.xfs << 164;
            cells += BiffBook::number(i + 2, 2, i, i);
        }
        book.sheets = {{QStringLiteral("客户"), cells}};
        book.sectorShift = 12;
        // The format record's data is 2 + 3 + 2 × 30,004 = 60,013 bytes, within one record's
        // 16-bit length.
        book.formats = {{164, "0.00" + QString(30000, QLatin1Char('#'))}};
        book.write(hostile);
        book.formats = {{164, QStringLiteral("0.00")}};
        // The plain file's extra shared string carries the same 30,000 '#', which sharedStrings
        // spreads over CONTINUE records.
        book.strings << QString(30000, QLatin1Char('#'));
        book.write(plain);
        break;
    }
    }
}

void writePlainTextWorkbook(const QString &path, qint64 bytes)
{
    oneSheet("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(bytes, 'a') + "</t></is></c></row>")
        .write(path);
}

void writeZip(const QString &path, const QMap<QString, QByteArray> &parts, qint64 padding, const QString &paddedPart)
{
    // Parts go in QMap key order, each deflated at the fastest level with the zip64 flag set.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        zipOpenNewFileInZip64(zip, it.key().toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, 1);
        QByteArray data = *it;
        // Only the named part is padded, and only for a positive padding; the split falls just
        // after the 11 characters of <sheetData>.
        if (it.key() == paddedPart && padding > 0) {
            // Blanks inside sheetData: well-formed, and as large as asked.
            const qsizetype at = data.indexOf("<sheetData>") + 11;
            zipWriteInFileInZip(zip, data.constData(), unsigned(at));
            const QByteArray blanks(1 << 20, ' ');
            // Blanks go in 1 MiB chunks, the last one shorter: 2.5 MiB of padding goes as 1, 1 and
            // 0.5 MiB.
            for (qint64 left = padding; left > 0; left -= blanks.size())
                zipWriteInFileInZip(zip, blanks.constData(), unsigned(std::min<qint64>(left, blanks.size())));
            data = data.mid(at);
        }
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

namespace {

void put16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void putDouble(QByteArray &b, double v)
{
    // The double's bit pattern is copied into an integer and written little-endian like the
    // others.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    b.append(bytes, 8);
}

QByteArray record(quint16 type, const QByteArray &data)
{
    QByteArray r;
    put16(r, type);
    // A record is a 2-byte type, a 2-byte data length, then the data.
    put16(r, quint16(data.size()));
    return r + data;
}

// cch, flags (UTF-16), characters.
QByteArray unicodeString(const QString &text, bool shortLength = false)
{
    // The length counts UTF-16 units, in one byte for a sheet name or two otherwise: "ab" in the
    // long form gives 02 00 01 61 00 62 00.
    QByteArray b;
    if (shortLength)
        b.append(char(text.size()));
    else
        put16(b, quint16(text.size()));
    b.append(char(1));
    for (QChar c : text)
        put16(b, c.unicode());
    return b;
}

QByteArray cellHead(int row, int column, int xf)
{
    QByteArray b;
    // Rows and columns are 1-based in the helpers' arguments and 0-based in the file: row 1,
    // column 1 is written as 0, 0.
    put16(b, quint16(row - 1));
    put16(b, quint16(column - 1));
    put16(b, quint16(xf));
    return b;
}

QByteArray formula(int row, int column, int xf, const QByteArray &result)
{
    // After the head come the 8 result bytes, then the expression, which is the constant 1
    // whatever the cached result says.
    QByteArray b = cellHead(row, column, xf) + result;
    put16(b, 0);      // options
    put32(b, 0);      // chn
    put16(b, 3);      // a formula of one integer constant
    b.append(char(0x1E));
    put16(b, 1);
    return record(0x0006, b);
}

QByteArray specialResult(quint8 type, quint8 value)
{
    // The kind goes in byte 0 and its value in byte 2, with bytes 6 and 7 set to 0xFF; each
    // formula helper below passes its own kind.
    QByteArray r(8, '\0');
    r[0] = char(type);
    r[2] = char(value);
    r[6] = char(0xFF);
    r[7] = char(0xFF);
    return r;
}

// The SST record, with CONTINUE records after it where it outgrows a record:
// a string's header stays whole, its characters run on into the next record
// after a flags byte, as Excel writes them.
QByteArray sharedStrings(const QStringList &strings)
{
    // A record holds at most kMost data bytes; with one flag byte and two bytes per character, a
    // CONTINUE record takes at most 4111 characters, 8223 bytes.
    constexpr qsizetype kMost = 8224;
    QList<QByteArray> records{{}};
    put32(records.last(), quint32(strings.size()));
    put32(records.last(), quint32(strings.size()));
    for (const QString &text : strings) {
        // Room for the header is checked before it starts, so a string's length and flags never
        // split across records.
        if (records.last().size() + 5 > kMost)
            records.append(QByteArray());
        put16(records.last(), quint16(text.size()));
        records.last().append(char(1));
        for (QChar c : text) {
            // A character never straddles two records, and each new record opens with the flags
            // byte again.
            if (records.last().size() + 2 > kMost) {
                records.append(QByteArray());
                records.last().append(char(1));
            }
            put16(records.last(), c.unicode());
        }
    }
    QByteArray out = record(0x00FC, records.first());
    for (qsizetype i = 1; i < records.size(); ++i)
        out += record(0x003C, records.at(i));
    return out;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    // write passes one kind for the globals, another for a worksheet and a third for a chart; the
    // other fields are fixed.
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return record(0x0809, b);
}

}

QByteArray BiffBook::text(int row, int column, int stringIndex)
{
    // Text cells always use xf 0; the 4-byte string index is not checked against strings.
    QByteArray b = cellHead(row, column, 0);
    put32(b, quint32(stringIndex));
    return record(0x00FD, b);
}

QByteArray BiffBook::number(int row, int column, double value, int xf)
{
    QByteArray b = cellHead(row, column, xf);
    putDouble(b, value);
    return record(0x0203, b);
}

QByteArray BiffBook::formulaNumber(int row, int column, double cached, int xf)
{
    QByteArray result;
    putDouble(result, cached);
    // A reader taking the cached value sees cached; one recomputing the formula sees 1.
    return formula(row, column, xf, result);
}

QByteArray BiffBook::formulaText(int row, int column, const QString &cached, bool withResult)
{
    QByteArray r = formula(row, column, 0, specialResult(0, 0));
    // Without the result no string record follows the formula.
    if (withResult)
        r += record(0x0207, unicodeString(cached));
    return r;
}

QByteArray BiffBook::formulaError(int row, int column, quint8 code)
{
    return formula(row, column, 0, specialResult(2, code));
}

QByteArray BiffBook::formulaEmptyText(int row, int column, int xf)
{
    return formula(row, column, xf, specialResult(3, 0));
}

QByteArray BiffBook::endOfSheet()
{
    return record(0x000A, {});
}

QByteArray BiffBook::embeddedChart()
{
    // A chart substream of its own: its start record, a units record holding 0 and an end record,
    // to be placed among a sheet's cells.
    QByteArray units;
    put16(units, 0);
    return bof(0x0020) + record(0x1001, units) + record(0x000A, {});
}

void BiffBook::write(const QString &path) const
{
    // The globals, with each sheet's offset patched in once known.
    QByteArray globals = bof(0x0005);
    QByteArray cp;
    put16(cp, 1200);
    globals += record(0x0042, cp);
    QByteArray mode;
    // 1 when date1904 is set, else 0.
    put16(mode, date1904 ? 1 : 0);
    globals += record(0x0022, mode);
    for (const auto &[id, code] : formats) {
        QByteArray f;
        put16(f, quint16(id));
        globals += record(0x041E, f + unicodeString(code));
    }
    // An xf's index is its place in xfs; each record carries only the format id, its other 18
    // bytes zero.
    for (int format : xfs) {
        QByteArray xf;
        put16(xf, 0);
        put16(xf, quint16(format));
        xf.append(QByteArray(16, '\0'));
        globals += record(0x00E0, xf);
    }
    QList<qsizetype> offsetAt;
    for (const Sheet &s : sheets) {
        QByteArray b;
        put32(b, 0);
        b.append(char(s.hidden ? 1 : 0));
        b.append(char(s.chart ? 2 : 0));
        // The sheet's stream offset is written as 0 for now; offsetAt keeps where it lies, 4 bytes
        // past the record's start, so byte 1004 when globals held 1000 bytes.
        offsetAt << globals.size() + 4;
        globals += record(0x0085, b + unicodeString(s.name, true));
    }
    globals += sharedStrings(strings);
    globals += record(0x000A, {});

    QByteArray stream = globals;
    qint64 declaredSize = -1;
    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet &s = sheets.at(i);
        // The offset is the stream size as this sheet's start record is appended, which is where
        // that record begins.
        qToLittleEndian(quint32(stream.size()), stream.data() + offsetAt.at(i));
        stream += bof(s.chart ? 0x0020 : 0x0010);
        if (!s.chart) {
            QByteArray dim;
            put32(dim, 0);
            put32(dim, s.dimensionRows);
            put16(dim, 0);
            put16(dim, s.dimensionColumns);
            put16(dim, 0);
            stream += record(0x0200, dim);
            // cutInCells counts from just after the first worksheet's dimensions, and the
            // directory then declares the stream that long: cutInCells 10 ends it 10 bytes into
            // those cells. It is used only outside the mini stream.
            if (declaredSize < 0 && cutInCells >= 0)
                declaredSize = stream.size() + cutInCells;
            stream += s.cells;
        }
        if (s.eof)
            stream += record(0x000A, {});
    }
    // Excel pads the stream to 4096 bytes, so that it lies in ordinary sectors;
    // a smaller one lives in 64-byte sectors of the root entry's mini stream.
    const int sectorSize = 1 << sectorShift;
    // With sectorShift 9 and no mini stream, a 5,000-byte stream is padded to 10 sectors, 5,120
    // bytes; a 300-byte one first grows to 4,096.
    const qsizetype streamSize = ministream ? stream.size() : std::max<qsizetype>(stream.size(), 4096);
    stream.append(QByteArray(streamSize - stream.size(), '\0'));
    const int miniSectors = int((stream.size() + 63) / 64);
    // In the mini stream the bytes end on a 64-byte boundary: 300 bytes become 5 mini sectors, 320
    // bytes.
    if (ministream)
        stream.append(QByteArray(miniSectors * 64 - stream.size(), '\0'));
    const int sectors = int((stream.size() + sectorSize - 1) / sectorSize);
    stream.append(QByteArray(qsizetype(sectors) * sectorSize - stream.size(), '\0'));
    // Sectors: the sector table's own, the directory, the mini sector table, the stream.
    const int entries = sectorSize / 4;
    int fatSectors = 1;
    // The table needs an entry for each of its own sectors, the directory, the mini table if any
    // and every stream sector: at 128 entries per sector, one table sector covers 10 stream
    // sectors, as 128 ≥ 1 + 1 + 10.
    while (fatSectors * entries < fatSectors + 1 + (ministream ? 1 : 0) + sectors)
        ++fatSectors;
    // The header lists at most 109 table sectors, and no further list is written.
    if (fatSectors > 109)
        qFatal("BiffBook: a stream this large needs 4096-byte sectors");
    const quint32 directory = quint32(fatSectors);
    const quint32 miniFatSector = directory + 1;
    const quint32 firstData = directory + (ministream ? 2 : 1);

    QByteArray file;
    // The header fills one sector: fixed fields and 109 table slots make 512 bytes, padded to
    // sectorSize, which adds 3,584 bytes for 4096-byte sectors.
    file += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    put16(file, 0x003E);
    put16(file, sectorShift == 12 ? 4 : 3);
    put16(file, 0xFFFE);
    put16(file, quint16(sectorShift));
    // A mini sector shift of 6 matches the 64-byte mini sectors above.
    put16(file, 6);
    file += QByteArray(6, '\0');
    put32(file, sectorShift == 12 ? 1 : 0); // directory sectors
    put32(file, quint32(fatSectors));
    put32(file, directory);
    put32(file, 0);
    // The same 4096-byte bound below which the padding above lets a stream live in the mini
    // stream.
    put32(file, 4096);
    put32(file, ministream ? miniFatSector : 0xFFFFFFFE);
    put32(file, ministream ? 1 : 0);
    put32(file, 0xFFFFFFFE); // no DIFAT sectors
    put32(file, 0);
    for (int i = 0; i < 109; ++i)
        put32(file, i < fatSectors ? quint32(i) : 0xFFFFFFFF);
    file.append(QByteArray(sectorSize - file.size(), '\0'));
    QByteArray fat;
    // Table sectors get one marker, the directory and mini table each end their one-sector chain,
    // and each stream sector points to the next until the last ends: one table sector and three
    // stream sectors give 2→3→4→end.
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);
    if (ministream)
        put32(fat, 0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        put32(fat, i + 1 < sectors ? quint32(firstData + i + 1) : 0xFFFFFFFE);
    while (fat.size() < qsizetype(fatSectors) * sectorSize)
        put32(fat, 0xFFFFFFFF);
    file += fat;
    // Each entry is 128 bytes: the name in UTF-16 padded to 64, its byte length with terminator
    // ("Workbook" gives 18), type, a byte of 1, no siblings, the child, 36 zero bytes, start, size
    // and a zero high size; a 512-byte sector holds 4.
    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(36, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray entriesBytes;
    // With a mini stream the root entry owns the padded stream sectors and Workbook starts at mini
    // sector 0; otherwise Workbook owns the sectors directly, declaring the cut size when one was
    // set.
    if (ministream) {
        entriesBytes += entry(QStringLiteral("Root Entry"), 5, 1, firstData, quint32(miniSectors * 64));
        entriesBytes += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(streamSize));
    } else {
        entriesBytes += entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
        entriesBytes += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, firstData,
                              quint32(declaredSize >= 0 ? declaredSize : streamSize));
    }
    while (entriesBytes.size() < sectorSize)
        entriesBytes += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    file += entriesBytes;
    if (ministream) {
        QByteArray miniFat;
        // The mini sectors form one chain, 0 → 1 → … → end, and the rest of the sector is filled
        // with 0xFFFFFFFF.
        for (int i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 < miniSectors ? quint32(i + 1) : 0xFFFFFFFE);
        while (miniFat.size() < sectorSize)
            put32(miniFat, 0xFFFFFFFF);
        file += miniFat;
    }
    file += stream;
    QFile out(path);
    // Nothing is written when the file cannot be opened, and no result is returned.
    if (out.open(QIODevice::WriteOnly))
        out.write(file);
}
