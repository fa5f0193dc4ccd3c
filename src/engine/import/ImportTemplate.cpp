#include "ImportTemplate.h"

bool ImportTemplate::hasTitle(const QString &title) const
{
    return !columnOf(title).isEmpty();
}

QString ImportTemplate::titleContaining(const QString &text) const
{
    for (const ImportField &f : fields)
        if (f.title.contains(text))
            return f.title;
    return {};
}

QString ImportTemplate::columnOf(const QString &title) const
{
    for (const ImportField &f : fields)
        if (f.title == title)
            return f.column;
    return {};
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
    t.fields = {{"商品大类", "商品大类"},
                {"商品名称", "商品名称"},
                {"商品规格", "商品规格"},
                {"商品编码", "商品编码"},
                {prefix + "日期", shown + "日期"},
                {prefix + "数量", shown + "数量"},
                {prefix + "单价", shown + "单价"},
                {"合计", "合计"}};
    if (!returns)
        t.fields << ImportField{"已付金额", "已付金额"} << ImportField{"欠款金额", "欠款金额"};
    t.fields << ImportField{partner, partner} << ImportField{prefix + "人", shown + "人"}
             << ImportField{"备注", "备注"};
    t.returnMode = returns;
    t.movementImport = true;
    t.sampleCondition = prefix + (returns ? QStringLiteral("数量 < 0") : QStringLiteral("数量 >= 0"));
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
    const QString word = PartnerNames::kindWord(kind);
    ImportTemplate t;
    t.table = "KhGHS";
    t.fields = {{"Peocode", word + "简称"},      {"PeoContPeoname", "主联系人"}, {"PeoCompanyname", "公司名"},
                {"PeoTel", "联系电话"},          {"Peomobil", "手机"},           {"PeoEmail", "电子邮箱"},
                {"Peofax", "传真"},              {"PeoAddr", "通讯地址"},        {"Peopostcode", "邮编"},
                {"Peosex", "性别"},              {"Peojob", "职务"},             {"PeoQQ", "QQMSN"},
                {"Peowww", "网址"},              {"Peoywy", "业务员"},           {"PeoMemo", "备注"}};
    t.importTitle = word + QStringLiteral("清单");
    t.partnerType = int(kind);
    t.sampleCondition = QStringLiteral("Peotype = ?");
    t.sampleBinds = {PartnerNames::kindCode(kind)};
    return t;
}

bool isRequired(const QString &title)
{
    static const QStringList keys = {"商品大类", "商品名称", "商品编码", "商品规格"};
    return keys.contains(title) || title.contains(QStringLiteral("数量")) || title.contains(QStringLiteral("单价"))
        || title.contains(QStringLiteral("简称"));
}

QString expectedTitles(const ImportTemplate &tmpl)
{
    QStringList titles;
    for (const ImportField &f : tmpl.fields)
        titles << (isRequired(f.title) ? f.title + QStringLiteral("(*)") : f.title);
    return titles.join(QLatin1Char(','));
}

QString sampleSql(const ImportTemplate &tmpl)
{
    QStringList columns;
    for (const ImportField &f : tmpl.fields)
        columns << QStringLiteral("%1 AS \"%2\"").arg(f.column, f.title);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tmpl.table;
    if (!tmpl.sampleCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + tmpl.sampleCondition;
    return sql + QStringLiteral(" LIMIT 1");
}

}
