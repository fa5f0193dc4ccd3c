#pragma once
#include "PeriodCondition.h"
#include "RecordRange.h"
#include "Side.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

// The statements of the purchase and sales record lists. Their column aliases
// are the names the entry pages, footers, printing and the importer use.
namespace MovementListQuery {

// The conditions of a query panel search. Every text is trimmed and matched as
// a substring (its % and _ match themselves); an empty text restricts nothing.
struct Search {
    QString productClass;
    QString productName;
    QString productSpec;
    QString productCode;
    QString partner;      // 供货商 or 客户
    QString operatorName; // 入库人 or 出库人
    QString memo;
    bool owedOnly = false; // only rows still owing (ignored by the return list)
    PeriodValues period;   // checked by the caller (checkPeriod)
};

struct Request {
    Side side = Side::Purchases;
    bool returnMode = false;   // the return list: negative rows shown positive
    bool withReturns = false;  // normal mode: movements and returns together
    RecordRange::Span span;    // the dates shown (every record by default)
    QString ownRowsOf;         // non-empty: only rows whose operator is this name
    // A query panel search: its conditions replace the span, and the caption
    // is "查询结果合计".
    std::optional<Search> search;
};

struct Statement {
    QString sql;
    QVariantList binds;
    QString caption;        // group box caption and footer text of column 1
    QString footerCaption;  // what step 8 writes in the footer of column 1
    QString kindWord;       // e.g. "采购进货记录"
};

// The start of each statement, up to its WHERE, exactly as the lists show it.
QString selectText(Side side, bool returnMode);

Statement build(const Request &request);
}
