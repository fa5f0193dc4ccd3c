#pragma once
#include "PrintMode.h"
#include "ReportDataSet.h"
#include "ReportHeader.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class ReportHost;

// A print described in a JSON file, for the preview harness and the template
// tests: which template, the page modes, title and operator, the print header,
// the texts of named objects (printed as they stand), the expressions the
// print sets (the stock list's columns) and the two data sets.
//
//   {"template": "XSDJ.chm", "purchaseMode": 0, "salesMode": 1,
//    "title": "商品销售单", "operator": "张三",
//    "header": {"top1": "…", "top2": "…", "top3": "…"},
//    "objects": {"mwqqk": "120.5"},
//    "expressions": {"vjhs": "[RMDBDataSet1.\"进货数量\"]"},
//    "RMDBDataSet1": {"columns": [...], "rows": [[...]]},
//    "RMDBDataSet2": {...}}
struct ReportFixture {
    QString templateName;
    PrintMode purchaseMode = PrintMode::None;
    PrintMode salesMode = PrintMode::None;
    QString title;
    QString operatorName;
    std::optional<PrintHeader> header; // none: the header of filename.ini
    QList<std::pair<QString, QString>> objects;
    QList<std::pair<QString, QString>> expressions;
    ReportDataSet dataSet1;
    std::optional<ReportDataSet> dataSet2;

    static std::optional<ReportFixture> load(const QString &path, QString *error);

    // The print protocol: modes, both data sets, the template, the objects
    // and expressions, the report header. False when the template could not be loaded.
    bool applyTo(ReportHost &host) const;
};
