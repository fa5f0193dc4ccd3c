#pragma once
#include "CellFormats.h"
#include "RegularFile.h"
#include "SheetRows.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

class SheetRowCounter;
class ZipPartDevice;

// Streams the first worksheet of an .xlsx workbook: the first <sheet> of
// xl/workbook.xml that is a worksheet, found through the workbook's
// relationships, with its shared strings, number formats and date system.
// No part is inflated beyond WorkbookLimits::kMaxPartBytes; the sheet is read
// twice (once at open to count its rows and check its structure), never held.
class XlsxReader : public SheetRows
{
public:
    XlsxReader();
    ~XlsxReader() override;
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    // False, with the reason, when the file is not a workbook that can be read.
    // Only a regular file within WorkbookLimits::kMaxFileBytes is opened. Once
    // `stop` is set the opening ends soon, false.
    bool open(const QString &path, QString *error = nullptr, const std::atomic<bool> *stop = nullptr);

    bool next(SheetRow *row) override;
    const CellProblem *problem() const override { return m_problem ? &*m_problem : nullptr; }
    int rowCount() const override { return m_rowCount; }
    bool date1904() const override { return m_date1904; }

private:
    // The opening's steps, each false with the reason (open() says nothing
    // once stopped).
    bool openZip(const QString &path, QString *error);
    // First pass over the sheet's bytes: the rows of the whole sheet that
    // hold a value, counted; the second pass, the import's, reads them.
    bool countRows(SheetRowCounter *counter, QString *error);
    // The sheet opened again for the rows, read up to its root element.
    bool startRows(const SheetRowCounter &counter, QString *error);
    bool startSheet(QString *error);
    bool readCell(int rowNumber, SheetRow *row, int *lastColumn);
    // The part after </sheetData>, read to its end: a sheet is given only when
    // all of it parses and no rows stand outside its sheetData; otherwise the
    // problem is the rows' end.
    void readPastRows();
    bool stop(qint64 row, int column, const QString &reason);

    RegularFile m_file; // the zip is read through its descriptor
    const std::atomic<bool> *m_stop = nullptr;
    void *m_zip = nullptr;
    std::unique_ptr<ZipPartDevice> m_device;
    QXmlStreamReader m_xml;
    QString m_sheetPart;
    QStringList m_strings;
    QList<CellFormats::Shown> m_styles;
    bool m_date1904 = false;
    bool m_staleResults = false; // the workbook asks for every formula to be computed again
    std::optional<CellFormats::NumberCells> m_numbers; // known once the workbook part is read
    bool m_done = false;
    int m_lastRow = 0;
    int m_rowCount = 0;
    QList<int> m_seenInRow; // by column: the last row that wrote it
    std::optional<CellProblem> m_problem;
};
