#pragma once
#include "ImportTemplate.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class ExcelImportWindow;
}
class ImportReportsWindow;

// "导入Execel": lists the titles a workbook must carry for the template the
// caller set, writes a sample workbook, imports a chosen .xlsx or .xls file
// (ExcelImport) and shows the import report. A completed import closes the
// window with Accepted, so the caller reloads its list.
class ExcelImportWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ExcelImportWindow(QWidget *parent = nullptr);
    ~ExcelImportWindow() override;

    // Set before every opening; also lists the expected titles.
    void setTemplate(const ImportTemplate &tmpl);
    const ImportTemplate &importTemplate() const { return m_template; }

    // The report window after a run; by default shown modally in details-only
    // mode. Tests look at it instead.
    std::function<void(ImportReportsWindow &)> showReport;
    ImportReportsWindow &reportWindow();

    void prepareOnShow();
    void browse();
    // The chosen file, as the file dialog would set it.
    void chooseFile(const QString &path);
    void openSampleWorkbook();
    void openReports();
    void runImport();

    Ui::ExcelImportWindow &form() { return *ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setGauge(int value, int maximum);

    std::unique_ptr<Ui::ExcelImportWindow> ui;
    ImportTemplate m_template;
    ImportReportsWindow *m_reports = nullptr;
};
