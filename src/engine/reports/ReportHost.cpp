/*
 * Holds the single report session: the loaded template, the purchase and sales print modes, and
 * the bound data sets. A caller loads a template, binds data and sets texts, then shows, designs
 * or saves. Texts set for one print are recorded in m_printTexts with their originals, so saving
 * writes the template back as it was designed. beginPage is the page-start hook given to
 * ReportLayout, and it filters the partner data set to each page's row.
 */
#include "ReportHost.h"

#include "AppPaths.h"
#include "Messages.h"
#include "ReportNames.h"
#include "ReportTemplateFile.h"
#include "SettingsFile.h"

namespace {
// Shared by every caller through setViewer/viewer. While it is nullptr, show and design report a
// message and fail.
ReportViewer *g_viewer = nullptr;

QString normalisedLines(QString text)
{
    // "\r\n" must be replaced first; otherwise each '\r' of that pair would turn into its own
    // "\n", doubling every line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
}

ReportHost::ReportHost() = default;

ReportHost &ReportHost::instance()
{
    // Created on the first call; because the pointer refers to new'd storage, no destructor runs
    // for the host at program exit.
    static ReportHost *host = new ReportHost;
    return *host;
}

void ReportHost::setViewer(ReportViewer *viewer)
{
    g_viewer = viewer;
}

ReportViewer *ReportHost::viewer()
{
    return g_viewer;
}

void ReportHost::setModes(PrintMode purchaseMode, PrintMode salesMode)
{
    m_purchaseMode = purchaseMode;
    m_salesMode = salesMode;
}

void ReportHost::bindDataSets(const ReportDataSet &dataSet1, const std::optional<ReportDataSet> &dataSet2)
{
    m_dataSet1 = dataSet1;
    m_dataSet2 = dataSet2;
}

ReportDataSets ReportHost::boundDataSets() const
{
    ReportDataSets sets;
    if (m_dataSet1)
        sets.append({ReportNames::dataSet1(), *m_dataSet1});
    if (m_dataSet2)
        sets.append({ReportNames::dataSet2(), *m_dataSet2});
    return sets;
}

QString ReportHost::templatePath() const
{
    // With no file name the path is empty, so loading fails with whatever error
    // ReportTemplateFile::load reports for it.
    return m_fileName.isEmpty() ? QString() : AppPaths::filePath(m_fileName);
}

bool ReportHost::loadTemplate(const QString &fileName)
{
    m_fileName = fileName;
    // Everything from the previous template is dropped before loading, so a failed load leaves no
    // stale template and m_loadError holds the reason.
    m_printTexts.clear();
    m_template.reset();
    m_loadError.clear();
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(templatePath());
    if (!loaded.report) {
        m_loadError = loaded.error;
        return false;
    }
    m_template = loaded.report;
    return true;
}

const ReportTemplate &ReportHost::reportTemplate() const
{
    // Lets callers take a reference even when nothing is loaded.
    static const ReportTemplate empty;
    return m_template ? *m_template : empty;
}

bool ReportHost::hasObject(const QString &name) const
{
    return m_template && m_template->findObject(name);
}

QString ReportHost::objectText(const QString &name) const
{
    const ReportObject *o = m_template ? m_template->findObject(name) : nullptr;
    return o ? o->text : QString();
}

bool ReportHost::setObjectText(const QString &name, const QString &text)
{
    ReportObject *o = m_template ? m_template->findObject(name) : nullptr;
    if (!o)
        return false;
    const QString lines = normalisedLines(text);
    // Only the first set records the original. Example: template text "A", set "B", then set "C"
    // gives {original "A", set "C"}, so saving can still restore "A".
    if (!m_printTexts.contains(name))
        m_printTexts.insert(name, {o->text, lines});
    else
        m_printTexts[name].set = lines;
    o->text = lines;
    return true;
}

bool ReportHost::setTemplateText(const QString &name, const QString &text)
{
    ReportObject *o = m_template ? m_template->findObject(name) : nullptr;
    if (!o)
        return false;
    // Design-time change: the new text becomes the template's own, and dropping the print-text
    // record keeps saving from reverting it.
    o->text = normalisedLines(text);
    m_printTexts.remove(name);
    return true;
}

void ReportHost::setReportHeader(const QString &title, const QString &operatorName)
{
    setReportHeader(PrintHeaderSettings::read(SettingsFile()), title, operatorName);
}

void ReportHost::setReportHeader(const PrintHeader &header, const QString &title, const QString &operatorName)
{
    if (!m_template)
        return;
    // Worked out on a copy, then set object by object, so the texts count as this print's.
    ReportTemplate copy = *m_template;
    ReportHeader::apply(copy, header, title, operatorName);
    // Only objects whose text apply actually changed go through setObjectText, so untouched
    // objects are not recorded as print texts.
    for (const QString &name : {ReportNames::caption(), ReportNames::contactLine(), ReportNames::operatorLine()}) {
        const ReportObject *before = m_template->findObject(name);
        const ReportObject *after = copy.findObject(name);
        if (before && after && before->text != after->text)
            setObjectText(name, after->text);
    }
}

ReportTemplate ReportHost::templateForSaving(const ReportTemplate &edited) const
{
    ReportTemplate out = edited;
    for (auto it = m_printTexts.cbegin(); it != m_printTexts.cend(); ++it)
        if (ReportObject *o = out.findObject(it.key()); o && o->text == it->set)
            o->text = it->original;
    return out;
}

void ReportHost::adoptTemplate(const ReportTemplate &edited)
{
    // m_printTexts is kept, so print texts still inside the adopted template are reverted when it
    // is saved.
    m_template = edited;
}

bool ReportHost::saveTemplate(QString *error)
{
    if (!m_template) {
        // Without a template, saving reports the load error, which may be empty.
        if (error)
            *error = m_loadError;
        return false;
    }
    return ReportTemplateFile::save(templateForSaving(*m_template), templatePath(), error);
}

ReportPrepareResult ReportHost::prepare() const
{
    if (!m_template) {
        ReportPrepareResult result;
        result.error = ReportPrepareError{{}, {}, m_loadError.isEmpty() ? QStringLiteral("没有载入报表模板") : m_loadError};
        return result;
    }
    return prepare(*m_template);
}

ReportPrepareResult ReportHost::prepare(const ReportTemplate &report) const
{
    // ReportLayout calls beginPage at each page start with this host's mode and data sets.
    return ReportLayout::prepare(report, boundDataSets(), [this](ReportPageStart &page) { return beginPage(page); });
}

bool ReportHost::reportNoTemplate() const
{
    Messages::get().box(m_loadError.isEmpty() ? QStringLiteral("没有载入报表模板") : m_loadError);
    return false;
}

bool ReportHost::show()
{
    if (!m_template)
        return reportNoTemplate();
    // Preparation runs before the viewer check, so a layout error is reported even when no preview
    // window is set.
    const ReportPrepareResult result = prepare();
    if (!result.ok()) {
        Messages::get().box(QStringLiteral("报表 %1 无法生成。\n%2").arg(m_fileName, result.error->text()));
        return false;
    }
    if (!g_viewer) {
        Messages::get().box(QStringLiteral("没有可用的打印预览窗口"));
        return false;
    }
    g_viewer->showPreview(*this, result.report);
    return true;
}

bool ReportHost::design()
{
    if (!m_template)
        return reportNoTemplate();
    if (!g_viewer) {
        Messages::get().box(QStringLiteral("没有可用的报表设计器"));
        return false;
    }
    g_viewer->openDesigner(*this);
    return true;
}

QString ReportHost::beginPage(ReportPageStart &page) const
{
    QString partnerField;
    // Sales mode wins when both modes are set; with neither, pages start without filtering. An
    // empty return means layout goes on, and a non-empty one is the error text.
    if (m_salesMode != PrintMode::None)
        partnerField = QStringLiteral("客户");
    else if (m_purchaseMode != PrintMode::None)
        partnerField = QStringLiteral("供货商");
    else
        return {};
    ReportDataSet *partners = page.dataSet(ReportNames::dataSet2());
    const ReportDataSet *rows = page.dataSet(ReportNames::dataSet1());
    if (!partners || !rows)
        return {};
    const QString partnerKey = QStringLiteral("peocode");
    if (rows->columnOf(partnerField) < 0)
        return QStringLiteral("数据集 %1 中没有字段“%2”").arg(ReportNames::dataSet1(), partnerField);
    if (partners->columnOf(partnerKey) < 0)
        return QStringLiteral("数据集 %1 中没有字段“%2”").arg(ReportNames::dataSet2(), partnerKey);
    // The row that starts the page; without a master band, the first row.
    int row = page.masterDataSet.compare(ReportNames::dataSet1(), Qt::CaseInsensitive) == 0 ? page.masterRow : -1;
    if (row < 0 && !rows->visibleRows().isEmpty())
        row = rows->visibleRows().first();
    // Restricts dataSet2 to rows whose peocode equals the page row's customer or supplier field.
    partners->setFilter(partnerKey, rows->value(row, partnerField));
    return {};
}
