#include "ExcelImportWindow.h"
#include "ui_ExcelImportWindow.h"

#include "ExcelImport.h"
#include "GridMemorySource.h"
#include "Messages.h"
#include "ImportSample.h"
#include "SqlError.h"
#include "ImportReportsWindow.h"
#include "WorkbookExport.h"
#include "SheetRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <atomic>
#include <exception>
#include <thread>

ExcelImportWindow::ExcelImportWindow(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::ExcelImportWindow>())
{
    ui->setupUi(this);
    showReport = [](ImportReportsWindow &reports) { reports.exec(); };
    connect(ui->browseButton, &QPushButton::clicked, this, &ExcelImportWindow::browse);
    connect(ui->sampleWorkbookButton, &QPushButton::clicked, this, &ExcelImportWindow::openSampleWorkbook);
    connect(ui->reportsButton, &QPushButton::clicked, this, &ExcelImportWindow::openReports);
    connect(ui->importButton, &QPushButton::clicked, this, &ExcelImportWindow::runImport);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

ExcelImportWindow::~ExcelImportWindow() = default;

ImportReportsWindow &ExcelImportWindow::reportWindow()
{
    if (!m_reports)
        m_reports = new ImportReportsWindow(this);
    return *m_reports;
}

void ExcelImportWindow::setTemplate(const ImportTemplate &tmpl)
{
    m_template = tmpl;
    prepareOnShow();
}

void ExcelImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    prepareOnShow();
}

void ExcelImportWindow::prepareOnShow()
{
    ui->fileEdit->clear();
    setGauge(0, 100);
    ui->progressLabel->setText(QStringLiteral("导入进度:"));
    ui->titlesText->setPlainText(ImportTemplates::expectedTitles(m_template));
}

void ExcelImportWindow::setGauge(int value, int maximum)
{
    ui->progress->setMaximum(std::max(maximum, 1));
    ui->progress->setValue(value);
}

void ExcelImportWindow::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (!path.isEmpty())
        chooseFile(path);
    setGauge(0, ui->progress->maximum());
}

void ExcelImportWindow::chooseFile(const QString &path)
{
    ui->fileEdit->setText(path);
    ui->importButton->setEnabled(true);
}

void ExcelImportWindow::openSampleWorkbook()
{
    MemoryTable sample;
    try {
        sample = ImportSample::read(m_template);
    } catch (const Sql::Error &error) {
        Messages::get().box(error.message());
        return;
    }
    WorkbookExport excel;
    excel.createFile();
    excel.setOpenWhenFinished(true);
    excel.titleLines = {m_template.importTitle};
    excel.exportDataSet(GridMemorySource(sample.fields, sample.rows));
}

void ExcelImportWindow::openReports()
{
    ImportReportsWindow &reports = reportWindow();
    reports.setDetailsOnly(false);
    reports.exec();
}

namespace {

// How the opening beside the events ended.
enum class Opening {
    Ended,    // opened, or refused with its reason
    Stopped,  // the user stopped it: 取消, Esc or the progress window's close button
    Quitting, // the program is ending (its main window closed, a termination signal)
};

// Opening a workbook reads its whole sheet once (its rows are counted): it
// runs in a thread of its own while the events run, so the progress window
// is painted meanwhile and its 取消 is heard. The reader is asked to stop as
// soon as the user stops or the program ends, and looks at that while it
// reads, so the thread is never waited for long.
std::unique_ptr<SheetRows> openBesideEvents(const QString &path, QProgressDialog &progress, QString *error,
                                            Opening *how)
{
    std::unique_ptr<SheetRows> rows;
    std::exception_ptr failure; // thrown here, as if opened here
    std::atomic<bool> stop = false;
    std::atomic<bool> done = false;
    QEventLoop loop;
    // 取消, Esc and closing the progress window all come as canceled().
    const QMetaObject::Connection heard =
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&stop] { stop = true; });
    std::thread opener([&] {
        try {
            rows = SheetRows::open(path, error, &stop);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Only the opener ends the loop, unless the program is ending: every
    // event loop is told to end then.
    const bool quitting = !done;
    stop = true;
    opener.join();
    QObject::disconnect(heard);
    if (failure)
        std::rethrow_exception(failure);
    *how = quitting ? Opening::Quitting : progress.wasCanceled() && !rows ? Opening::Stopped : Opening::Ended;
    return rows;
}

}

void ExcelImportWindow::runImport()
{
    const QString path = ui->fileEdit->text();
    if (path.isEmpty()) {
        Messages::get().dialog(QStringLiteral("请先选择您要导入的EXCEL文件"));
        return;
    }
    ui->importButton->setEnabled(false);
    // The rows are imported here, between events: the progress window keeps
    // the user's input to its "取消", which stops the run storing nothing.
    QProgressDialog progress(QStringLiteral("正在导入EXCEL文件,请稍候..."), QStringLiteral("取消"), 0, 100, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(320);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    // Up at once: the workbook is opened while it shows.
    progress.show();
    QString error;
    Opening how = Opening::Ended;
    const std::unique_ptr<SheetRows> rows = openBesideEvents(path, progress, &error, &how);
    if (how == Opening::Quitting) {
        // No box that would wait for a click while the program ends.
        progress.close();
        return;
    }
    if (how == Opening::Stopped) {
        progress.close();
        ExcelImport::stoppedBeforeReading(path);
        return;
    }
    if (!rows) {
        progress.close();
        Messages::get().box(error, QStringLiteral("错误"));
        return;
    }
    ExcelImport import(m_template);
    // Shown again when its percentage moves or 50 ms have passed, not for
    // every row: laying out the bar's text costs more than storing a row.
    int shownPercent = -1;
    QElapsedTimer sinceShown;
    import.progress = [&](int value, int maximum) {
        const int percent = int(qint64(value) * 100 / std::max(maximum, 1));
        if (percent == shownPercent && sinceShown.isValid() && sinceShown.elapsed() < 50)
            return;
        shownPercent = percent;
        sinceShown.start();
        setGauge(value, maximum);
        progress.setMaximum(std::max(maximum, 1));
        // A modal progress window lets pending events run when its value
        // moves; a step that reports the same value again (the sums after
        // the rows) lets them run here.
        const int shown = std::min(value, std::max(maximum, 1));
        if (shown == progress.value())
            QCoreApplication::processEvents();
        else
            progress.setValue(shown);
    };
    import.stopRequested = [&] { return progress.wasCanceled(); };
    const ExcelImport::Outcome outcome = import.run(*rows, path);
    progress.close();
    if (outcome == ExcelImport::Outcome::NoTitleRow || outcome == ExcelImport::Outcome::MissingColumn
        || outcome == ExcelImport::Outcome::Stopped)
        return;
    if (outcome == ExcelImport::Outcome::Completed)
        ui->progressLabel->setText(QStringLiteral("导入完成"));
    ImportReportsWindow &reports = reportWindow();
    reports.setDetailsOnly(true);
    showReport(reports);
    if (outcome == ExcelImport::Outcome::Completed) {
        ui->importButton->setEnabled(true);
        accept();
    }
}
