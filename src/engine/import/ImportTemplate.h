#pragma once
#include "PartnerNames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What an Excel import writes into: the target table and, in the order the
// user sees them, its columns with the titles the workbook must carry.
struct ImportField {
    QString column; // column of the table
    QString title;  // column title in the workbook
};

struct ImportTemplate {
    QString table;
    QList<ImportField> fields;
    QString importTitle;   // title row of the sample workbook
    int partnerType = 0;   // 0 movements; 1, 2, 3 the partner kind (written into Peotype)
    bool returnMode = false;     // quantities and totals are stored negative
    bool movementImport = false; // quantity and price required; totals and amounts get defaults
    QString sampleCondition;     // which existing row the sample workbook shows
    QVariantList sampleBinds;

    bool hasTitle(const QString &title) const;
    // The first title that contains the text; empty when none does.
    QString titleContaining(const QString &text) const;
    // The column behind a title; empty for an unknown title.
    QString columnOf(const QString &title) const;
};

namespace ImportTemplates {

ImportTemplate purchases(bool returns);
ImportTemplate sales(bool returns);
ImportTemplate partners(PartnerNames::Kind kind);

// Required: the four product key titles, and every title with 数量, 单价 or 简称.
bool isRequired(const QString &title);
// The one line listing the expected titles, required ones marked "(*)".
QString expectedTitles(const ImportTemplate &tmpl);
// One existing row under the workbook titles, for the sample workbook.
QString sampleSql(const ImportTemplate &tmpl);

}
