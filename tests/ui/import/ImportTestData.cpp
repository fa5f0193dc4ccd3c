/*
 * Helpers for the import tests: writeWorkbook writes rows through libxlsxwriter, while tableRows
 * and rowCount read results back through Sql.
 */
#include "ImportTestData.h"

#include "NumberText.h"
#include "Sql.h"

#include <QFile>
#include <QSqlRecord>
#include <xlsxwriter.h>

void writeWorkbook(const QString &path, const QList<QVariantList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Indexes are zero-based here, so rows.at(0) fills sheet row 1 and index 0 column A.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant v = rows.at(r).at(c);
            // Only Double and Int become numbers; a LongLong or a numeric string is written as
            // text.
            if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (!v.toString().isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    // libxlsxwriter writes the file out when the workbook is closed.
    workbook_close(book);
}

QVariantList purchaseTitles()
{
    return {"商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量", "进货单价",
            "合计",     "已付金额", "欠款金额", "供货商",   "进货人",   "备注"};
}

QList<QStringList> tableRows(const QString &sql)
{
    Sql::Rows q = Sql::run(sql);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // NULL is spelled out, so it differs from an empty text; doubles go through
            // NumberText::general.
            row << (v.isNull() ? QStringLiteral("NULL")
                    : v.userType() == QMetaType::Double ? NumberText::general(v.toDouble())
                                                        : v.toString());
        }
        rows << row;
    }
    return rows;
}

int rowCount(const QString &table)
{
    // The table name is pasted into the SQL as given.
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}
