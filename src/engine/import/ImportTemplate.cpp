/*
 * Builds the field lists for the purchase, sales and partner imports, and answers which field
 * plays a role, which roles are required and which titles a workbook must carry. Purchases and
 * sales share one builder that differs only in table, column prefix, shown word and partner title.
 */
#include "ImportTemplate.h"

#include "PartnerColumns.h"

int ImportTemplate::indexOf(ImportRole role) const
{
    // The first match wins, so a role given to two fields resolves to the earlier one.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).role == role)
            return i;
    return -1;
}

namespace ImportTemplates {

namespace {

ImportTemplate movements(const QString &table, const QString &prefix, const QString &verb, const QString &partner,
                         bool returns)
{
    // Workbook titles say 进货/出货 or 退货 where the table says 入库/出库.
    const QString shown = returns ? QStringLiteral("退货") : verb;
    ImportTemplate t;
    t.table = table;
    // Column names take the prefix and titles take the shown word. For example, a sales return
    // stores 出库数量 under the title 退货数量.
    t.fields = {{"商品大类", "商品大类", ImportRole::ProductClass},
                {"商品名称", "商品名称", ImportRole::ProductName},
                {"商品规格", "商品规格", ImportRole::ProductSpec},
                {"商品编码", "商品编码", ImportRole::ProductCode},
                {prefix + "日期", shown + "日期", ImportRole::Date},
                {prefix + "数量", shown + "数量", ImportRole::Quantity},
                {prefix + "单价", shown + "单价", ImportRole::UnitPrice},
                {"合计", "合计", ImportRole::Total}};
    // Only non-return templates get 已付金额 and 欠款金额, placed after 合计 and before the partner, person
    // and memo fields.
    if (!returns)
        t.fields << ImportField{"已付金额", "已付金额", ImportRole::Paid}
                 << ImportField{"欠款金额", "欠款金额", ImportRole::Owed};
    // These three fields keep the default Text role.
    t.fields << ImportField{partner, partner} << ImportField{prefix + "人", shown + "人"}
             << ImportField{"备注", "备注"};
    t.returnMode = returns;
    return t;
}

}

ImportTemplate purchases(bool returns)
{
    ImportTemplate t = movements("yprk", "入库", "进货", "供货商", returns);
    t.importTitle = returns ? QStringLiteral("采购退货") : QStringLiteral("采购入库");
    return t;
}

ImportTemplate sales(bool returns)
{
    ImportTemplate t = movements("ypck", "出库", "出货", "客户", returns);
    t.importTitle = returns ? QStringLiteral("销售退货") : QStringLiteral("销售出库");
    return t;
}

ImportTemplate partners(PartnerNames::Kind kind)
{
    ImportTemplate t;
    t.table = "KhGHS";
    // There is one field per partner column, in PartnerColumns order, with titles that depend on
    // the kind. Only the short-name column gets ShortName; every other column gets Text.
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        t.fields << ImportField{QString::fromLatin1(c.name), PartnerColumns::title(c.field, kind),
                                c.field == PartnerColumns::Field::ShortName ? ImportRole::ShortName : ImportRole::Text};
    t.importTitle = PartnerNames::kindWord(kind) + QStringLiteral("清单");
    t.partnerKind = kind;
    return t;
}

bool isRequired(ImportRole role)
{
    // Every role is listed with no default case. A value outside these cases falls through to the
    // final false.
    switch (role) {
    case ImportRole::ProductClass:
    case ImportRole::ProductName:
    case ImportRole::ProductSpec:
    case ImportRole::ProductCode:
    case ImportRole::ShortName:
    case ImportRole::Quantity:
    case ImportRole::UnitPrice:
        return true;
    case ImportRole::Text:
    case ImportRole::Date:
    case ImportRole::Total:
    case ImportRole::Paid:
    case ImportRole::Owed:
        break;
    }
    return false;
}

QString expectedTitles(const ImportTemplate &tmpl)
{
    QStringList titles;
    for (const ImportField &f : tmpl.fields)
        titles << (isRequired(f.role) ? f.title + QStringLiteral("(*)") : f.title);
    return titles.join(QLatin1Char(','));
}
}
