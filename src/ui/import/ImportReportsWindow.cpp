/*
 * Lists the stored import reports in a grid and shows the picked one's details as text, with
 * delete and print. Each show reloads the list from ImportReports::all and picks the first row.
 * reportsGridRowClicked keeps m_selectedReportId in step with the text shown, and delete and print
 * both go by that id. Details-only mode hides just the grid and the delete button; loading and
 * picking still run.
 */
#include "ImportReportsWindow.h"
#include "ui_ImportReportsWindow.h"

#include "DeleteFlow.h"
#include "Messages.h"
#include "PagedTextPrinter.h"
#include "SqlError.h"

#include <QFont>
#include <QPrinter>

ImportReportsWindow::ImportReportsWindow(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::ImportReportsWindow>())
{
    ui->setupUi(this);
    // Several rows can be selected, so one delete can remove several reports.
    ui->reportsGrid->setMultiSelect(true);
    connect(ui->reportsGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { reportsGridRowClicked(row); });
    connect(ui->deleteButton, &QPushButton::clicked, this, &ImportReportsWindow::deleteRecords);
    connect(ui->printButton, &QPushButton::clicked, this, &ImportReportsWindow::printList);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

ImportReportsWindow::~ImportReportsWindow() = default;

void ImportReportsWindow::setDetailsOnly(bool detailsOnly)
{
    ui->deleteButton->setVisible(!detailsOnly);
    ui->reportsGrid->setVisible(!detailsOnly);
}

void ImportReportsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    reload();
}

void ImportReportsWindow::reload()
{
    ui->reportText->clear();
    try {
        m_reports = ImportReports::all();
    } catch (const Sql::Error &error) {
        // A failed read empties the list, so no earlier reports stay beside the error.
        m_reports.clear();
        Messages::get().box(error.message());
    }
    QList<QVariantList> rows;
    for (const ImportReports::Report &r : m_reports)
        rows << QVariantList{r.id, r.date, r.summary, r.cancelled, r.skipped};
    ui->reportsGrid->setRows({"ID", "导入日期", "导入报告", "未知详情", "失败详情"}, rows);
    ui->reportsGrid->hideColumns({"ID", "未知详情", "失败详情"});
    ui->reportsGrid->setColumnWidth(ui->reportsGrid->columnOf(QStringLiteral("导入日期")), 200);
    // An empty list passes -1, which clears the picked id and the text; otherwise the first row is
    // picked.
    reportsGridRowClicked(m_reports.isEmpty() ? -1 : 0);
}

void ImportReportsWindow::reportsGridRowClicked(int row)
{
    // The id read from the hidden ID column is looked up in m_reports, so the text comes from the
    // loaded report, not from grid cells.
    const qint64 id = row >= 0 ? ui->reportsGrid->value(row, QStringLiteral("ID")).toLongLong() : 0;
    m_selectedReportId.clear();
    ui->reportText->clear();
    for (const ImportReports::Report &r : m_reports)
        if (r.id == id) {
            m_selectedReportId = QString::number(id);
            ui->reportText->setPlainText(ImportReports::detailsText(r));
        }
}

void ImportReportsWindow::deleteRecords()
{
    // It is empty when no report is picked or the list is empty, because every row click clears it
    // first.
    if (m_selectedReportId.isEmpty()) {
        Messages::get().box(QStringLiteral("当前表记录为空。"));
        return;
    }
    // The selected rows, else the report shown.
    QList<qint64> selected;
    for (const QVariant &id : ui->reportsGrid->selectedValues(QStringLiteral("ID")))
        selected << id.toLongLong();
    // The list is read again only when the deletion was confirmed.
    if (DeleteFlow::run<qint64>(DeleteChoice::Rule::SelectedElseClicked, selected, m_selectedReportId.toLongLong(), {},
                                ImportReports::remove)
            .confirmed())
        reload();
}

void ImportReportsWindow::printList()
{
    const ImportReports::Report *shown = nullptr;
    // Matched through the id's text, as the picked id is kept as a string; with no match nothing
    // is printed.
    for (const ImportReports::Report &r : m_reports)
        if (QString::number(r.id) == m_selectedReportId)
            shown = &r;
    if (!shown)
        return;
    QPrinter printer;
    if (!printTo(printer, *shown))
        Messages::get().box(QStringLiteral("打印失败，请检查打印机！"), QStringLiteral("错误"));
}

bool ImportReportsWindow::printTo(QPrinter &printer, const ImportReports::Report &report)
{
    // A long 失败详情 goes on over as many pages as it takes.
    return PagedTextPrinter::print(printer, QFont(QStringLiteral("Microsoft Sans Serif"), 10),
                                   ImportReports::printLines(report).join(QLatin1Char('\n')));
}
