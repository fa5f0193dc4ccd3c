#pragma once
#include "ImportTemplate.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrmDREXECEL;
}
class TFrmDRBG;

// "导入Execel": lists the titles a workbook must carry for the template the
// caller set, writes a sample workbook, imports a chosen .xlsx or .xls file
// (ExcelImport) and shows the import report. A completed import closes the
// window with Accepted, so the caller reloads its list.
class TFrmDREXECEL : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDREXECEL(QWidget *parent = nullptr);
    ~TFrmDREXECEL() override;

    // Set before every opening; also lists the expected titles.
    void setTemplate(const ImportTemplate &tmpl);
    const ImportTemplate &importTemplate() const { return m_template; }

    // The report window after a run; by default shown modally in details-only
    // mode. Tests look at it instead.
    std::function<void(TFrmDRBG &)> showReport;
    TFrmDRBG &reportWindow();

    void FormShow();
    void spSkinButton1Click();
    // The chosen file, as the file dialog would set it.
    void chooseFile(const QString &path);
    void EXCELDEMOClick();
    void BTDRBGClick();
    void BtDRExcClick();

    Ui::TFrmDREXECEL &form() { return *ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setGauge(int value, int maximum);

    std::unique_ptr<Ui::TFrmDREXECEL> ui;
    ImportTemplate m_template;
    TFrmDRBG *m_reports = nullptr;
};
