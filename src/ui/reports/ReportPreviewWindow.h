#pragma once
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QDialog>
#include <memory>

class QPrinter;
class ReportHost;
class ReportPageView;

namespace Ui {
class ReportPreviewWindow;
}

// The print preview: the pages of a prepared report with zoom (fit width,
// fit page, percentages) and paging (buttons, PageUp/PageDown, Home/End), and
// the commands print (with page range and copies), page setup, save as PDF,
// save as .xlsx (the rows and totals printed, opened like every export) and
// design (the designer on the same template and data, then the preview again).
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // report was prepared from reportTemplate over the host's data. The design
    // command is offered when designAllowed (not from inside the designer).
    ReportPreviewWindow(ReportHost &host, const ReportTemplate &reportTemplate,
                        std::shared_ptr<const PreparedReport> report, bool designAllowed, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    Ui::ReportPreviewWindow &form() { return *m_form; }
    ReportPageView *pageView() const;
    std::shared_ptr<const PreparedReport> report() const;
    const ReportTemplate &reportTemplate() const { return m_template; }

    // The commands; the ones with a dialog have a dialog-free twin for tests.
    void printWithDialog();
    bool printTo(QPrinter &printer);
    void pageSetupWithDialog();
    bool applyPageSetup(const ReportPage &page); // the page in view takes the paper and margins
    void saveAsPdfWithDialog();
    bool saveAsPdf(const QString &path);
    QString saveAsWorkbook();
    void design();

private:
    // What the preview says of columns the paper is too narrow for.
    static QString notFittingText(const PreparedReport &report);
    bool relayOut(const ReportTemplate &reportTemplate);
    void showPageState();
    void zoomChosen();

    std::unique_ptr<Ui::ReportPreviewWindow> m_form;
    ReportHost &m_host;
    ReportTemplate m_template;
};
