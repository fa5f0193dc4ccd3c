/*
 * Runs the import dialog for the template the caller set. FormShow clears the chosen path, resets
 * the gauge and lists the titles the template expects. The sample button runs the template's
 * sample query and exports its rows to an Excel workbook. The import opens the chosen sheet, runs
 * ExcelImport with progress and cancel callbacks, and then shows the report window through
 * showReport. That window is created on first use with this dialog as its parent and is reused
 * afterwards.
 */
#include "TFrmDREXECEL.h"
#include "ui_TFrmDREXECEL.h"

#include "ExcelImport.h"
#include "GridMemorySource.h"
#include "Messages.h"
#include "Sql.h"
#include "TFrmDRBG.h"
#include "TOLEExcel.h"
#include "SheetRows.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProgressDialog>
#include <QSqlRecord>

TFrmDREXECEL::TFrmDREXECEL(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmDREXECEL>())
{
    ui->setupUi(this);
    // By default the report is shown modally; anything assigned here replaces that.
    showReport = [](TFrmDRBG &reports) { reports.exec(); };
    connect(ui->spSkinButton1, &QPushButton::clicked, this, &TFrmDREXECEL::spSkinButton1Click);
    connect(ui->EXCELDEMO, &QPushButton::clicked, this, &TFrmDREXECEL::EXCELDEMOClick);
    connect(ui->BTDRBG, &QPushButton::clicked, this, &TFrmDREXECEL::BTDRBGClick);
    connect(ui->BtDRExc, &QPushButton::clicked, this, &TFrmDREXECEL::BtDRExcClick);
    connect(ui->spSkinButton11, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmDREXECEL::~TFrmDREXECEL() = default;

TFrmDRBG &TFrmDREXECEL::reportWindow()
{
    // The window is created once and parented to this dialog, so Qt deletes it along with the
    // dialog.
    if (!m_reports)
        m_reports = new TFrmDRBG(this);
    return *m_reports;
}

void TFrmDREXECEL::setTemplate(const ImportTemplate &tmpl)
{
    m_template = tmpl;
    // The expected titles are listed at once, not only at the next show.
    FormShow();
}

void TFrmDREXECEL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing clears the chosen path, so a file has to be chosen again.
    FormShow();
}

void TFrmDREXECEL::FormShow()
{
    ui->EDDATAPATH->clear();
    setGauge(0, 100);
    ui->lbarts->setText(QStringLiteral("导入进度:"));
    ui->DRMEMO->setPlainText(ImportTemplates::expectedTitles(m_template));
}

void TFrmDREXECEL::setGauge(int value, int maximum)
{
    // The maximum is at least 1, because a range of 0 to 0 turns a QProgressBar into a busy
    // indicator.
    ui->PBar->setMaximum(std::max(maximum, 1));
    ui->PBar->setValue(value);
}

void TFrmDREXECEL::spSkinButton1Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (!path.isEmpty())
        chooseFile(path);
    // The gauge is reset whether or not a file was chosen.
    setGauge(0, ui->PBar->maximum());
}

void TFrmDREXECEL::chooseFile(const QString &path)
{
    ui->EDDATAPATH->setText(path);
    ui->BtDRExc->setEnabled(true);
}

void TFrmDREXECEL::EXCELDEMOClick()
{
    QStringList fields;
    QList<QVariantList> rows;
    try {
        QSqlQuery q = Sql::run(ImportTemplates::sampleSql(m_template), m_template.sampleBinds);
        // Field names come from the query's record, and each row keeps its values in that same
        // order.
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < fields.size(); ++i)
                row << q.value(i);
            rows << row;
        }
    } catch (const Sql::Error &error) {
        Messages::get().box(error.message());
        return;
    }
    TOLEExcel excel;
    excel.ConnectExcel();
    excel.setVisible(true);
    excel.Title = {m_template.importTitle};
    excel.ExportDataSet(GridMemorySource(fields, rows));
}

void TFrmDREXECEL::BTDRBGClick()
{
    TFrmDRBG &reports = reportWindow();
    reports.setDetailsOnly(false);
    reports.exec();
}

void TFrmDREXECEL::BtDRExcClick()
{
    const QString path = ui->EDDATAPATH->text();
    if (path.isEmpty()) {
        Messages::get().dialog(QStringLiteral("请先选择您要导入的EXCEL文件"));
        return;
    }
    // The button stays disabled after an open failure and after the early-return outcomes, until
    // chooseFile enables it again.
    ui->BtDRExc->setEnabled(false);
    QString error;
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
    if (!rows) {
        Messages::get().box(error, QStringLiteral("错误"));
        return;
    }
    // The rows are imported here, between events: the progress window keeps
    // the user's input to its "取消", which stops the run storing nothing.
    QProgressDialog progress(QStringLiteral("正在导入EXCEL文件,请稍候..."), QStringLiteral("取消"), 0, 100, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(320);
    // Without these settings, reaching the maximum would reset or hide the window in the middle of
    // a run; it is closed explicitly below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    ExcelImport import(m_template);
    import.progress = [&](int value, int maximum) {
        setGauge(value, maximum);
        progress.setMaximum(std::max(maximum, 1));
        // A modal progress window lets pending events run here.
        progress.setValue(std::min(value, std::max(maximum, 1)));
    };
    import.stopRequested = [&] { return progress.wasCanceled(); };
    const ExcelImport::Outcome outcome = import.run(*rows, path);
    progress.close();
    // These outcomes return without showing the report.
    if (outcome == ExcelImport::Outcome::NoTitleRow || outcome == ExcelImport::Outcome::MissingColumn
        || outcome == ExcelImport::Outcome::Stopped)
        return;
    if (outcome == ExcelImport::Outcome::Completed)
        ui->lbarts->setText(QStringLiteral("导入完成"));
    // Every other outcome shows the report in details-only mode. Only a completed import enables
    // the button again and accepts the dialog.
    TFrmDRBG &reports = reportWindow();
    reports.setDetailsOnly(true);
    showReport(reports);
    if (outcome == ExcelImport::Outcome::Completed) {
        ui->BtDRExc->setEnabled(true);
        accept();
    }
}
