#pragma once
#include "ImportReports.h"

#include <QDialog>
#include <QList>
#include <memory>

class QPrinter;

namespace Ui {
class ImportReportsWindow;
}

// "导入报告": the import reports, newest first, with the details of the picked
// one. Shown in full (list and delete button) or details-only, which shows the
// newest report, the run just written.
class ImportReportsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ImportReportsWindow(QWidget *parent = nullptr);
    ~ImportReportsWindow() override;

    void setDetailsOnly(bool detailsOnly);
    // Reads the reports again and picks the newest (what showing does).
    void reload();

    // The report last picked; empty when the list is empty.
    const QString &selectedReportId() const { return m_selectedReportId; }

    void reportsGridRowClicked(int row);
    void deleteRecords();
    void printList();
    // The report's print onto the printer, paged; false when printing failed.
    static bool printTo(QPrinter &printer, const ImportReports::Report &report);

    Ui::ImportReportsWindow &form() { return *ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::ImportReportsWindow> ui;
    QList<ImportReports::Report> m_reports;
    QString m_selectedReportId;
};
