#pragma once
#include "ExportHeaderBlock.h"
#include "ExportTable.h"

#include <QString>
#include <QStringList>
#include <memory>

class GridDataSource;
struct lxw_workbook;
struct lxw_worksheet;

// Writes a list into a new workbook and opens it for the user, who looks at it,
// saves it or prints it; nothing is saved on the user's behalf beyond the file
// the spreadsheet program opens (a new, timestamped file in the program
// folder's "导出" folder).
//
//   WorkbookExport excel;
//   excel.createFile();
//   excel.setOpenWhenFinished(true);
//   excel.titleLines = {QStringLiteral("商品利润")};
//   excel.exportTable(table);
//
// createFile makes the new file and starts the workbook in it; when that
// fails it says why and every export does nothing. An export writes: the title
// lines in column B from row 1, the header block (left lines in A, centre in
// C, right in E), one empty row, the heading row, the data rows and the footer
// block. The workbook is finished (written and, when asked, opened) when the
// export ends; a
// workbook that could not be written whole is removed and the user told why.
class WorkbookExport
{
public:
    WorkbookExport();
    ~WorkbookExport();
    WorkbookExport(const WorkbookExport &) = delete;
    WorkbookExport &operator=(const WorkbookExport &) = delete;

    QStringList titleLines;
    ExportHeaderBlock pageHeader;
    ExportHeaderBlock pageFooter;

    // Makes the new, timestamped file and starts the workbook in it; does
    // nothing when a file is already made.
    void createFile();
    bool fileCreated() const { return m_workbook != nullptr; }
    // The finished workbook is opened in the desktop's spreadsheet program.
    void setOpenWhenFinished(bool open) { m_openWhenFinished = open; }

    // Every field of the rows, but the internal ids; "True"/"False" as 是/否;
    // codes, sizes, phone numbers and dates as text.
    void exportDataSet(const GridDataSource &rows);
    // The table's columns under their titles, values typed: numbers, dates
    // (ISO text or date values in a 日期 column) as dates, codes, sizes and
    // phone numbers as text.
    void exportTable(const ExportTable &table);

    // Where the workbook is written (valid after createFile; empty once a
    // workbook could not be written).
    QString filePath() const { return m_path; }

private:
    int writeTitleRows(int row);
    int writeBlock(int row, const ExportHeaderBlock &block);
    void finish();
    // Writes the workbook out; false (the file removed, m_failure set) when
    // the library or the disk refused.
    bool close();
    void discard();
    static void sayNotCreated(int error);
    void writeText(int row, int column, const QString &text, bool asText = false);
    void writeValue(int row, int column, const QVariant &value, bool asText);

    QString m_path;
    int m_fd = -1;
    QString m_failure;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    void *m_textFormat = nullptr;
    void *m_dateFormat = nullptr;
    void *m_dateTimeFormat = nullptr;
    bool m_openWhenFinished = false;
};
