#pragma once
#include "PreparedReport.h"
#include "ReportDataSet.h"
#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct ReportSchema;
class ReportProgress;

// The data sets a report is laid out over, by name ("RMDBDataSet1"); a name
// bound twice means its first set everywhere (ReportSchema::dataSetSlot).
using ReportDataSets = QList<std::pair<QString, ReportDataSet>>;

// What the page-start hook sees: the report's own copies of the bound data
// sets (a filter set here narrows what the page prints) and the master row
// that starts the page.
class ReportPageStart
{
public:
    int pageNumber = 0;
    QString masterDataSet; // the data set of the master band
    int masterRow = -1;    // the row that starts the page; -1 when there is none

    // The report's working copy of a bound data set; nullptr when it is not bound.
    ReportDataSet *dataSet(const QString &name);
    // The value of a field in the row that starts the page (null when there is none).
    QVariant masterValue(const QString &field);

    std::vector<std::pair<QString, ReportDataSet>> *sets = nullptr;
    const ReportSchema *schema = nullptr; // finds a set by name as the report's expressions do
};

// The hook returns an error text that stops the report, or an empty text.
using ReportPageStartHook = std::function<QString(ReportPageStart &)>;

struct ReportPrepareError {
    QString objectName; // the object (or band) being worked out
    QString expression; // the expression in it, when the fault is in one
    QString message;
    QString text() const; // "对象 X 的表达式 [E] 出错：M"
};

struct ReportPrepareResult {
    std::shared_ptr<const PreparedReport> report;
    std::optional<ReportPrepareError> error;
    bool stopped = false; // the progress asked to stop: no report and no error
    bool ok() const { return report != nullptr; }
};

// Lays the bands of a template over the bound data into pages:
// - the report title once at the top of the first page, the page header at the
//   top and the page footer at the bottom of every page;
// - one master band per row of its data set, with the detail header, the
//   detail rows linked to it and the detail footer after it; group header and
//   footer around each run of rows with the same group value;
// - a band that does not fit in what is left of a page starts the next page
//   (a band taller than an empty page is cut at its foot);
// - the report summary after all rows, on a page of its own when it does not fit;
// - the page-start hook runs at the start of every page, before anything of
//   that page is worked out.
// Sum, Count, Avg, Min and Max without a band name run over the rows of the
// place they are printed in: the detail rows of the master row in detail
// bands, the group's rows in group bands, the page's rows in page header and
// footer, and all rows in the title, the master band and the summary.
//
// A progress, when given, hears how many master rows are placed and may stop
// the layout between rows.
namespace ReportLayout {

ReportPrepareResult prepare(const ReportTemplate &report, const ReportDataSets &dataSets,
                            const ReportPageStartHook &pageStart = {}, ReportProgress *progress = nullptr);
}
