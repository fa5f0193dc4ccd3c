#pragma once
#include "PrintData.h"
#include "PrintMode.h"
#include "SqlCondition.h"

#include <QList>
#include <QString>

// The template prints of the pages and windows, without widgets: each reads
// its rows (PrintData), hands them to the report host with the template, the
// objects it fills and the report header, and shows the preview or the
// designer. Every command says what stops it (a failed statement, a missing
// or broken template, a refused document) in a message and returns false;
// the caller refreshes its page either way.
namespace PrintCommands {

struct Choice {
    QString templateFile;
    QString title;
};

// The list report of the page modes, first match: sales return, sale,
// purchase, purchase return, then the stock page's stock view, or its profit
// view with or without the sales-cost columns.
Choice listReportChoice(PrintMode purchaseMode, PrintMode salesMode, bool stockView, bool withSalesCost);
// The document of the page modes; no template file when both are None.
Choice documentChoice(PrintMode purchaseMode, PrintMode salesMode);

// The rows a purchase or sales page prints: its modes, the statement of the
// list it shows and the ids of the rows to print in the grid's order (the
// selected rows, else every row).
struct MovementRows {
    PrintMode purchaseMode = PrintMode::None;
    PrintMode salesMode = PrintMode::None;
    SqlCondition list;
    QList<qint64> ids;
};

// "报表打印" of the purchase and sales pages. The debts mwqqk and Mljqk are
// filled when all rows printed belong to one partner and left empty otherwise.
bool printListReport(const MovementRows &rows, const QString &operatorName);
// "单据打印": the rows as one document of their partner, with the partner's
// debt before these rows (mwqqk) and in all (Mljqk). Rows of several
// partners are refused with a message naming them.
bool printDocument(const MovementRows &rows, const QString &operatorName);
// "打印设计器": the document template of the modes in the designer, over the
// same rows and partners as the document print.
bool openReportDesigner(const MovementRows &rows, const QString &operatorName);

// The rows the stock and profit page prints: its statement, the products of
// the rows to print in the grid's order, its view and captions.
struct StockRows {
    SqlCondition list;
    QList<PrintData::ProductKey> products;
    bool stockView = true;
    bool withSalesCost = false;
    QString periodCaption;
    QString personCaption;
};
bool printStockReport(const StockRows &rows, const QString &operatorName);

// A master/detail report (profit of customers or employees, debts of
// customers or suppliers): every master row and every detail row the
// statements give, the template's detail band linking them.
bool printMasterDetail(const QString &templateFile, const QString &title, const SqlCondition &master,
                       const SqlCondition &detail, const QString &operatorName);

// The refusal of a document whose rows belong to several partners.
QString severalPartnersMessage(Side side, const QStringList &partners);

}
