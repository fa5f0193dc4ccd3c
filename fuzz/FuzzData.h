/*
 * Builds two small fixed data sets, each given as column names and then rows. The sales rows refer
 * to partner codes C1 and C2, which partnerRows holds, so lookups between them resolve.
 */
#pragma once
#include "ReportDataSet.h"

// The small fixed data the report targets print over: three sales and their partners.
namespace FuzzData {

inline ReportDataSet salesRows()
{
    // The third sale carries a negative quantity and an empty date as edge cases.
    return ReportDataSet({QStringLiteral("id"), QStringLiteral("商品名称"), QStringLiteral("出货单价"),
                          QStringLiteral("出货数量"), QStringLiteral("合计"), QStringLiteral("已付金额"),
                          QStringLiteral("客户"), QStringLiteral("出货日期")},
                         {{1, QStringLiteral("铅笔"), 0.1, 3.0, 0.3, 0.3, QStringLiteral("C1"), QStringLiteral("2024-03-05")},
                          {2, QStringLiteral("笔记本"), 12.5, 2.0, 25.0, 20.0, QStringLiteral("C2"), QStringLiteral("2024-03-06")},
                          {3, QStringLiteral("尺子"), 1.15, -1.0, 1.15, 0.0, QStringLiteral("C1"), QString()}});
}

inline ReportDataSet partnerRows()
{
    // C2's phone is a null QVariant.
    return ReportDataSet({QStringLiteral("peocode"), QStringLiteral("名称"), QStringLiteral("电话")},
                         {{QStringLiteral("C1"), QStringLiteral("张三"), QStringLiteral("123")},
                          {QStringLiteral("C2"), QStringLiteral("李四"), QVariant()}});
}

}
