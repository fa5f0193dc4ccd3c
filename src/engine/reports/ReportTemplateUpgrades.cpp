#include "ReportTemplateUpgrades.h"

#include "ReportHost.h"
#include "ReportNames.h"

namespace ReportTemplateUpgrades {

namespace {

enum class Test { Equals, Contains };

struct Rewrite {
    const char *object;
    Test test;
    const char *oldText; // compared with the object's trimmed text
    const char *newText;
};

// xsbb.chm: the summary label of the sums.
const Rewrite kSalesList[] = {
    {"Memo9", Test::Equals, "合计已付", "合计"},
};

// XSDJ.chm: totals from the stored 合计 (a return offset or a rounded total
// differs from price × quantity) and the labels that go with them.
const Rewrite kSalesDocument[] = {
    {"Memo19", Test::Equals, "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]", "[RMDBDataSet1.\"合计\"]"},
    {"hj", Test::Equals, "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]", "[Sum(RMDBDataSet1.\"合计\")]"},
    {"Memo32", Test::Equals, "[CurrToBigNum(Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"))]",
     "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"},
    {"Memo26", Test::Contains, "[Sum(RMDBDataSet1.\"合计\",MasterData1)", "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]"},
    {"Memo48", Test::Contains, "已付", "合计"},
    {"Memo30", Test::Contains, "已付", "合计"},
    {"Memo33", Test::Contains, "已付", "合计金额大写"},
    {"Memo22", Test::Contains, "应付", "已付金额"},
};

template <std::size_t N>
bool apply(ReportHost &host, const Rewrite (&rewrites)[N])
{
    bool changed = false;
    for (const Rewrite &r : rewrites) {
        const QString name = QString::fromUtf8(r.object);
        if (!host.hasObject(name))
            continue;
        const QString text = host.objectText(name).trimmed();
        const QString old = QString::fromUtf8(r.oldText);
        const bool matches = r.test == Test::Equals ? text == old : text.contains(old);
        if (matches && host.setTemplateText(name, QString::fromUtf8(r.newText)))
            changed = true;
    }
    return changed;
}

}

Result upgradeLoaded(ReportHost &host)
{
    Result result;
    if (!host.hasTemplate())
        return result;
    const QString file = host.templateFileName();
    if (file == ReportNames::salesList())
        result.upgraded = apply(host, kSalesList);
    else if (file == ReportNames::salesDocument())
        result.upgraded = apply(host, kSalesDocument);
    if (result.upgraded)
        result.saved = host.saveTemplate(&result.saveError);
    return result;
}

}
