#pragma once
#include "PartnerNames.h"

#include <QList>
#include <QString>
#include <optional>

// What a field is to the import, set when its template is built: how its cell
// is read, what an empty cell gives, whether the workbook must have it. The
// title is only what the workbook shows.
enum class ImportRole {
    Text,         // as typed, no longer than its column; '' when empty
    ProductClass, // text; required column; 未知 when empty
    ProductName,  // text; required column; 未知 when empty
    ProductSpec,  // text; required column
    ProductCode,  // text; required column and required in every row
    ShortName,    // the partner's short name: required column and required in every row
    Date,         // a date, or a spreadsheet day number; the run's day when empty
    Quantity,     // a number; required column; 0 when empty; negative in returns
    UnitPrice,    // a number; required column; 0 when empty
    Total,        // a number; quantity × price when empty; negative in returns
    Paid,         // a number; total − owed when empty
    Owed,         // a number; total − paid when empty
};

// What an Excel import writes into: the target table and, in the order the
// user sees them, its columns with the titles the workbook must carry.
struct ImportField {
    QString column; // column of the table
    QString title;  // column title in the workbook
    ImportRole role = ImportRole::Text;
};

struct ImportTemplate {
    QString table;
    QList<ImportField> fields;
    QString importTitle; // title row of the sample workbook
    // The partners' kind (written into Peotype); none for purchases and sales.
    std::optional<PartnerNames::Kind> partnerKind;
    bool returnMode = false; // quantities and totals are stored negative

    // The position of the first field of the role; -1 when none has it.
    int indexOf(ImportRole role) const;
};

namespace ImportTemplates {

ImportTemplate purchases(bool returns);
ImportTemplate sales(bool returns);
ImportTemplate partners(PartnerNames::Kind kind);

// A workbook without a column of the role is refused.
bool isRequired(ImportRole role);
// The one line listing the expected titles, required ones marked "(*)".
QString expectedTitles(const ImportTemplate &tmpl);
}
