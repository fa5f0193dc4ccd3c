/*
 * Holds inline builders for report tests: text makes a text object, band wraps objects in a band,
 * and page puts bands on a one-page template. salesRows gives a fixed three-row data set. After a
 * report is prepared, textsByPage and texts collect the printed texts of one object by its name.
 */
#pragma once
#include "PreparedReport.h"
#include "ReportDataSet.h"
#include "ReportTemplate.h"

#include <QStringList>

// Small templates and data sets built in code for the report tests.
namespace ReportTestKit {

// Only x and the size are set; y and every other field keep ReportObject's defaults.
inline ReportObject text(const QString &name, const QString &source, double x = 0, double width = 40,
                         double height = 5)
{
    ReportObject o;
    o.type = ReportObjectType::Text;
    o.name = name;
    o.text = source;
    o.x = x;
    o.width = width;
    o.height = height;
    return o;
}

inline ReportBand band(ReportBandKind kind, double height, const QList<ReportObject> &objects = {})
{
    ReportBand b;
    b.kind = kind;
    // Each band is named by ReportBandKinds::defaultName, so two bands of one kind get the same
    // name.
    b.name = ReportBandKinds::defaultName(kind);
    b.height = height;
    b.objects = objects;
    return b;
}

// One page of paperHeight mm with 10 mm margins.
inline ReportTemplate page(const QList<ReportBand> &bands, double paperHeight = 297)
{
    ReportPage p;
    p.paperName = QStringLiteral("Custom");
    // The width is fixed at 210 mm; only the height can be chosen.
    p.paperWidth = 210;
    p.paperHeight = paperHeight;
    p.bands = bands;
    ReportTemplate t;
    t.pages << p;
    return t;
}

// The sales rows most tests print.
inline ReportDataSet salesRows()
{
    // In each row 合计 is 出货单价 × 出货数量: 0.1 × 3 = 0.3, 12.5 × 2 = 25 and 1.15 × 1 = 1.15. 张三 is the
    // customer of rows 1 and 3.
    return ReportDataSet({QStringLiteral("id"), QStringLiteral("商品名称"), QStringLiteral("出货单价"),
                          QStringLiteral("出货数量"), QStringLiteral("合计"), QStringLiteral("已付金额"),
                          QStringLiteral("客户")},
                         {{1, QStringLiteral("铅笔"), 0.1, 3.0, 0.3, 0.3, QStringLiteral("张三")},
                          {2, QStringLiteral("笔记本"), 12.5, 2.0, 25.0, 20.0, QStringLiteral("李四")},
                          {3, QStringLiteral("尺子"), 1.15, 1.0, 1.15, 0.0, QStringLiteral("张三")}});
}

// Texts of the items of one object on every page, page by page.
inline QList<QStringList> textsByPage(const PreparedReport &report, const QString &objectName)
{
    // Every page gets an entry, even an empty one, so list index i matches report.pages[i].
    QList<QStringList> pages;
    for (const PreparedPage &page : report.pages) {
        QStringList texts;
        for (const PreparedItem &item : page.items)
            if (item.object->name == objectName)
                texts << item.text;
        pages << texts;
    }
    return pages;
}

inline QStringList texts(const PreparedReport &report, const QString &objectName)
{
    QStringList all;
    // Joins the per-page lists in page order.
    for (const QStringList &page : textsByPage(report, objectName))
        all += page;
    return all;
}

}
