/*
 * Stands in for the report viewer in tests. Constructing a PrintRecorder registers it with
 * ReportHost. Each preview or designer request then appends a Print holding the host's template
 * file, page modes, data sets and the texts of a fixed set of template objects. A preview also
 * keeps the prepared report, so tests can read what landed on the pages. The optional duringPrint
 * callback runs after that record is appended, while the caller's print is still in progress.
 */
#pragma once
#include "PreparedReport.h"
#include "ReportHost.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Stands in for the preview and the designer: records what each print handed
// to the report host.
class PrintRecorder : public ReportViewer
{
public:
    struct Print {
        bool design = false;
        QString templateFile;
        PrintMode purchaseMode = PrintMode::None;
        PrintMode salesMode = PrintMode::None;
        ReportDataSet rows;
        // Stays empty when the host had no second data set, so tests can tell a print with details
        // from one without.
        std::optional<ReportDataSet> details;
        QHash<QString, QString> objects; // texts of the objects the template has
        std::shared_ptr<const PreparedReport> report;

        // Values of one field from the master rows, one per row, in data set order.
        QVariantList column(const QString &field) const
        {
            QVariantList values;
            for (int r = 0; r < rows.rowCount(); ++r)
                values << rows.value(r, field);
            return values;
        }
        // Texts of one object's items across the printed pages.
        QStringList printed(const QString &objectName) const
        {
            // Only showPreview sets report, so this is meant for preview prints; a designer Print
            // carries no report to walk.
            QStringList texts;
            for (const PreparedPage &page : report->pages)
                for (const PreparedItem &item : page.items)
                    if (item.object->name == objectName)
                        texts << item.text;
            return texts;
        }
    };

    // Each recorder takes over the host's single viewer slot, and the destructor clears it, so
    // prints are recorded only while a recorder lives.
    PrintRecorder() { ReportHost::setViewer(this); }
    ~PrintRecorder() override { ReportHost::setViewer(nullptr); }

    void showPreview(ReportHost &host, std::shared_ptr<const PreparedReport> report) override
    {
        // The record is appended before the report is attached and before duringPrint runs, so the
        // callback already finds this print in prints.
        prints << record(host, false);
        prints.last().report = std::move(report);
        if (duringPrint)
            duringPrint();
    }
    void openDesigner(ReportHost &host) override
    {
        prints << record(host, true);
        if (duringPrint)
            duringPrint();
    }

    QList<Print> prints;
    // Run while the preview or the designer would be open.
    std::function<void()> duringPrint;

private:
    static Print record(const ReportHost &host, bool design)
    {
        Print p;
        p.design = design;
        p.templateFile = host.templateFileName();
        p.purchaseMode = host.purchaseMode();
        p.salesMode = host.salesMode();
        if (host.dataSet1())
            p.rows = *host.dataSet1();
        if (host.dataSet2())
            p.details = *host.dataSet2();
        // Only these names are looked up. A name the template lacks is left out of objects, so
        // objects.value gives an empty string for it.
        const QStringList names = {"mcaption", "mcaption1", "mkdr", "kdr", "mwqqk", "Mljqk", "Memo9",
                                   "jhs", "chs", "vjhs", "hjjhs", "lr", "xscb"};
        for (const QString &name : names)
            if (host.hasObject(name))
                p.objects.insert(name, host.objectText(name));
        return p;
    }
};
