#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// Workbooks written part by part for the tests, so that a test can make the
// structures a spreadsheet program (or a damaged or hostile file) produces.

// An .xlsx: the sheets in tab order, each part's rows as XML; shared strings,
// styles and the date system. Cell helpers give one <c> element.
struct XlsxBook {
    struct Sheet {
        QString name;
        QString part; // below xl/, e.g. "worksheets/sheet2.xml"
        bool chart = false;
        bool hidden = false;
    };
    QList<Sheet> sheets;
    QMap<QString, QByteArray> rows; // part -> the <row> elements of its sheetData
    QStringList strings;
    std::optional<QByteArray> stringsXml; // a sharedStrings part as it stands
    bool date1904 = false;
    bool fullCalcOnLoad = false; // <calcPr fullCalcOnLoad="1"/>: stored results are stale
    qint64 padding = 0; // blank bytes inside the first sheet's sheetData
    std::optional<QByteArray> sheetXml;  // the first sheet's part as it stands
    std::optional<QByteArray> stylesXml; // a styles part as it stands
    bool damagedFirstSheet = false;      // its local header broken (the zip's directory still lists it)

    // Cell formats (s=): 0 general, 1 built-in date 14, 2 "yyyy/m/d",
    // 3 "yyyy-mm-dd hh:mm", 4 "0.00", 5 [$-804]yyyy"年"m"月"d"日".
    static QByteArray text(const QString &ref, const QString &value);   // inline string
    static QByteArray shared(const QString &ref, const QString &index); // shared string by index
    static QByteArray number(const QString &ref, double value, int style = 0);
    static QByteArray row(int number, const QList<QByteArray> &cells);

    void write(const QString &path) const;
};
Q_DECLARE_METATYPE(XlsxBook)

// An .xls: BIFF8 records in a compound file, as Excel 97-2003 writes them.
// Rows and columns count from 1.
struct BiffBook {
    struct Sheet {
        QString name;
        QByteArray cells; // cell records
        bool chart = false;
        quint32 dimensionRows = 100;
        bool hidden = false;
        quint16 dimensionColumns = 20;
        bool eof = true; // the sheet's EOF record
    };
    QList<Sheet> sheets;
    QStringList strings;
    QList<std::pair<int, QString>> formats; // custom number formats
    QList<int> xfs = {0};                   // the number format of each cell format
    bool date1904 = false;
    bool ministream = false; // a stream below 4096 bytes, kept in the mini stream
    int sectorShift = 9;     // 512-byte sectors; 12 for 4096 (a stream beyond 7 MB)
    // The Workbook stream's size as the directory declares it: cut this many
    // bytes into the first sheet's cell records (the rest stays in the file).
    qint64 cutInCells = -1;

    static QByteArray text(int row, int column, int stringIndex);
    static QByteArray number(int row, int column, double value, int xf = 0);
    static QByteArray formulaNumber(int row, int column, double cached, int xf = 0);
    // A formula whose result is text, followed by its STRING record (or not).
    static QByteArray formulaText(int row, int column, const QString &cached, bool withResult = true);
    static QByteArray formulaError(int row, int column, quint8 code);
    // A formula whose stored result is the empty text.
    static QByteArray formulaEmptyText(int row, int column, int xf = 0);
    // An EOF record, as ends a sheet.
    static QByteArray endOfSheet();
    // A chart embedded in the sheet: its own records, BOF to EOF.
    static QByteArray embeddedChart();

    void write(const QString &path) const;
};
Q_DECLARE_METATYPE(BiffBook)

// Workbooks built to cost a reader far more than their size, once: a sheet
// whose attribute or comment never closes (32 MB of it), one long number
// format shared by 20,000 cell formats (.xlsx and .xls). Each comes with a
// plain workbook of about its size, whose opening is the measure of its own.
enum class HostileWorkbook { UnclosedAttribute, UnclosedComment, LongFormatXlsx, LongFormatXls };
void writeHostileWorkbook(HostileWorkbook kind, const QString &hostile, const QString &plain);
// An .xlsx whose sheet holds, under a title row, one cell of plain text of
// about `bytes` bytes.
void writePlainTextWorkbook(const QString &path, qint64 bytes);

// Writes a zip of the given parts.
void writeZip(const QString &path, const QMap<QString, QByteArray> &parts, qint64 paddingOfFirst = 0,
              const QString &paddedPart = QString());
