#pragma once
#include "PrintMode.h"
#include "ReportDataSet.h"
#include "ReportHeader.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class ReportHost;

// The windows that show a prepared report and design a template. The UI
// installs its preview and designer windows; tests install a recorder.
class ReportViewer
{
public:
    virtual ~ReportViewer() = default;
    virtual void showPreview(ReportHost &host, std::shared_ptr<const PreparedReport> report) = 0;
    // Modal; returns when the designer is closed.
    virtual void openDesigner(ReportHost &host) = 0;
};

// The one report host every template print goes through. A print does, in
// this order:
//
//   ReportHost &host = ReportHost::instance();
//   host.setModes(PrintMode::None, PrintMode::Movements); // None, None for every print but documents
//   host.bindDataSets(rows, partners);               // or bindDataSets(rows): clears the second
//   host.loadTemplate(ReportNames::salesDocument()); // read from the data folder at every print
//   host.setObjectText(ReportNames::previousDebt(), "120");
//   host.setReportHeader(QStringLiteral("商品销售单"), operatorName);
//   host.show();                                     // or host.design()
//
// show() and design() report what stops them (a missing or unreadable template
// with its name, an expression the data cannot satisfy with the object's name
// and the expression) and then show nothing. The data sets are copies: what a
// print bound is what it prints, whatever the page does afterwards.
class ReportHost
{
public:
    ReportHost();

    // The program's host, created on first use. It writes no file: the
    // start installs the missing templates (ReportTemplateInstaller::bringUpToDate).
    static ReportHost &instance();
    static void setViewer(ReportViewer *viewer);
    static ReportViewer *viewer();

    // The modes of the purchase and sales pages the print comes from. Only
    // the page-start hook reads them.
    void setModes(PrintMode purchaseMode, PrintMode salesMode);
    PrintMode purchaseMode() const { return m_purchaseMode; }
    PrintMode salesMode() const { return m_salesMode; }

    // Binds RMDBDataSet1 and RMDBDataSet2 together, so no print reads the rows
    // an earlier print bound; without a second data set, RMDBDataSet2 is cleared.
    void bindDataSets(const ReportDataSet &dataSet1, const std::optional<ReportDataSet> &dataSet2 = std::nullopt);
    const ReportDataSet *dataSet1() const { return m_dataSet1 ? &*m_dataSet1 : nullptr; }
    const ReportDataSet *dataSet2() const { return m_dataSet2 ? &*m_dataSet2 : nullptr; }
    ReportDataSets boundDataSets() const;

    // Reads the template file from the data folder. When it is missing or
    // cannot be read, the host holds no template (an earlier print's template
    // is never shown over this print's data) and loadError() says why.
    bool loadTemplate(const QString &fileName);
    bool hasTemplate() const { return m_template.has_value(); }
    QString templateFileName() const { return m_fileName; }
    QString templatePath() const;
    QString loadError() const { return m_loadError; }
    const ReportTemplate &reportTemplate() const;

    // Objects by name: the first of that name in the template. Setting the
    // text of a missing object does nothing (false). A carriage return in the
    // text starts a new line.
    bool hasObject(const QString &name) const;
    QString objectText(const QString &name) const;
    // A text of this print (a header, a debt, an operator): shown, never saved
    // into the template file.
    bool setObjectText(const QString &name, const QString &text);
    // A change of the template's own text (an upgrade of an old template's
    // expression): saved by saveTemplate and by the designer.
    bool setTemplateText(const QString &name, const QString &text);

    // The report header: mcaption, mcaption1 and mkdr from the print header of
    // filename.ini, the title and the operator's name.
    void setReportHeader(const QString &title, const QString &operatorName);
    void setReportHeader(const PrintHeader &header, const QString &title, const QString &operatorName);

    // Writes the loaded template over its file. The texts of this print go to
    // the file as the file had them, so no customer's figures are stored in a template.
    bool saveTemplate(QString *error = nullptr);
    // The template as it is to be written to the file (the designer saves through this).
    ReportTemplate templateForSaving(const ReportTemplate &edited) const;
    // The designer saved: the host holds the designer's template from now on.
    void adoptTemplate(const ReportTemplate &edited);

    // Lays the loaded (or the given) template out over the bound data, the
    // page-start hook at every page.
    ReportPrepareResult prepare() const;
    ReportPrepareResult prepare(const ReportTemplate &report) const;

    bool show();
    bool design();

    // The page-start hook: on a purchase or sales document (a mode not None), the
    // partner rows (RMDBDataSet2) are narrowed to the partner (peocode) of the
    // row that starts the page: its 客户 on the sales side, 供货商 on the
    // purchase side. Returns an error text when those fields are missing.
    QString beginPage(ReportPageStart &page) const;

private:
    bool reportNoTemplate() const;

    PrintMode m_purchaseMode = PrintMode::None;
    PrintMode m_salesMode = PrintMode::None;
    std::optional<ReportDataSet> m_dataSet1, m_dataSet2;
    std::optional<ReportTemplate> m_template;
    QString m_fileName;
    QString m_loadError;
    struct PrintText {
        QString original; // as the file had it
        QString set;      // as this print set it
    };
    QHash<QString, PrintText> m_printTexts;
};
