/*
 * Turns the pages' print requests into runs of the shared ReportHost instance. Each command picks
 * a template from the page modes, reads its rows through PrintData and binds them to the host. It
 * then loads the template and fills debts, captions and the report header before calling show() or
 * design(). Every command binds its data sets before it loads the template, and sets object texts
 * after the load. A Sql::Error raised while rows or debts are read ends the command with a message
 * box and false.
 */
#include "PrintCommands.h"

#include "Messages.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportTemplateUpgrades.h"
#include "Sql.h"

#include <optional>

namespace PrintCommands {


namespace {

// The side whose page prints: sales when the sales page's mode is set, else purchases.
std::optional<Side> sideOf(PrintMode purchaseMode, PrintMode salesMode)
{
    // Sales is tested first, so with both modes set (purchase Movements, sales Returns) the side
    // is Sales.
    if (salesMode != PrintMode::None)
        return Side::Sales;
    if (purchaseMode != PrintMode::None)
        return Side::Purchases;
    return std::nullopt;
}

void showSqlError(const Sql::Error &e)
{
    Messages::get().box(e.message());
}

// Loads the template and upgrades a file an older version left behind,
// before this print sets any text of its own.
void loadTemplate(ReportHost &host, const QString &file)
{
    if (!host.loadTemplate(file))
        return; // show() and design() say why
    // Only an upgrade that could not be saved gives a message, and the message does not stop the
    // print.
    const ReportTemplateUpgrades::Result upgrade = ReportTemplateUpgrades::upgradeLoaded(host);
    if (upgrade.upgraded && !upgrade.saved)
        Messages::get().box(QStringLiteral("报表模板 %1 已更新为新版本，但无法保存：\n%2").arg(file, upgrade.saveError));
}

QString amountText(const Amount &amount)
{
    return amount.toDisplayText();
}

// The stock list's column objects: label, value and total of each column.
struct StockColumn {
    // The report object whose text becomes the two-line caption.
    const char *label;
    // The object given the data-set field expression.
    const char *value;
    // The object given the Sum expression of the same field.
    const char *total;
    // The column of RMDBDataSet1 the value and total read.
    const char *field;
    // The word after the \r of the caption.
    const char *word;
    bool withPerson; // the sales columns name the customer and seller filter
};

const StockColumn kStockColumns[] = {
    {"jhs", "vjhs", "hjjhs", "进货数量", "进货数", false},
    {"jhje", "vjhje", "hjjhje", "进货金额", "进货金额", false},
    {"chs", "vchs", "hjchs", "出货数量", "出货数", true},
    {"chje", "vchje", "hjchje", "出货金额", "出货金额", true},
    {"kcs", "vkcs", "hjkcs", "库存数", "库存数", false},
    {"kcje", "vkcje", "hjkcje", "库存金额", "库存金额", false},
    {"lr", "vlr", "hjlr", "利润", "利润", true},
    {"xscb", "vxscb", "hjxscb", "销售成本", "销售成本", true},
};

void setStockColumns(ReportHost &host, const QString &periodCaption, const QString &personCaption)
{
    for (const StockColumn &c : kStockColumns) {
        const QString field = QString::fromUtf8(c.field);
        // Worked case: personCaption "X", periodCaption "Y" and word 出货数 give "XY\r出货数"; columns
        // without withPerson give "Y\r" and their word.
        const QString caption = (c.withPerson ? personCaption + periodCaption : periodCaption)
            + QLatin1Char('\r') + QString::fromUtf8(c.word);
        host.setObjectText(QString::fromUtf8(c.label), caption);
        host.setObjectExpression(QString::fromUtf8(c.value), QStringLiteral("[RMDBDataSet1.\"%1\"]").arg(field));
        host.setObjectExpression(QString::fromUtf8(c.total), QStringLiteral("[Sum([RMDBDataSet1.\"%1\"])]").arg(field));
    }
}

void setDebts(ReportHost &host, const QString &previous, const QString &accumulated)
{
    host.setObjectText(ReportNames::previousDebt(), previous);
    host.setObjectText(ReportNames::accumulatedDebt(), accumulated);
}

// The partner's debt before the printed rows and in all.
void setPartnerDebts(ReportHost &host, Side side, const QString &partner, const QList<qint64> &printedIds)
{
    // The first figure excludes the printed ids, so it is the debt without these rows; the second
    // is the debt over all the partner's rows.
    setDebts(host, amountText(PrintData::partnerDebt(side, partner, printedIds)),
             amountText(PrintData::partnerDebt(side, partner)));
}

// What the document print and the designer share: the document of the page
// modes, its rows and the partners of those rows, bound to the host.
struct DocumentRun {
    Side side;
    Choice choice;
    QStringList partners;
    QString dates; // the rows' date, or their first and last day
};

std::optional<DocumentRun> bindDocument(ReportHost &host, const MovementRows &rows)
{
    // When neither mode is set, this returns without a message and before the host is touched.
    const std::optional<Side> side = sideOf(rows.purchaseMode, rows.salesMode);
    if (!side)
        return std::nullopt;
    host.setModes(rows.purchaseMode, rows.salesMode);
    // The partners and dates are left empty until the rows are read below.
    DocumentRun run{*side, documentChoice(rows.purchaseMode, rows.salesMode), {}, {}};
    try {
        // The rows come in the order of rows.ids; partnersOf gives their distinct partners, and
        // returns take their span from 退货日期.
        const ReportDataSet movementRows = PrintData::rowsById(rows.list, rows.ids);
        run.partners = PrintData::partnersOf(movementRows, *side);
        const bool returns = rows.purchaseMode == PrintMode::Returns || rows.salesMode == PrintMode::Returns;
        run.dates = PrintData::dateSpan(movementRows, PrintData::dateField(*side, returns));
        // The side's partner table is bound as the second data set beside the movement rows.
        host.bindDataSets(movementRows, PrintData::partnerRows(*side));
    } catch (const Sql::Error &e) {
        showSqlError(e);
        return std::nullopt;
    }
    return run;
}

}

Choice listReportChoice(PrintMode purchaseMode, PrintMode salesMode, bool stockView, bool withSalesCost)
{
    // Sales modes come before purchase modes. stockView and withSalesCost matter only when both
    // modes are None.
    if (salesMode == PrintMode::Returns)
        return {ReportNames::salesReturnList(), QStringLiteral("销售退货报表")};
    if (salesMode == PrintMode::Movements)
        return {ReportNames::salesList(), QStringLiteral("销售出货报表")};
    if (purchaseMode == PrintMode::Movements)
        return {ReportNames::purchaseList(), QStringLiteral("采购进货报表")};
    if (purchaseMode == PrintMode::Returns)
        return {ReportNames::purchaseReturnList(), QStringLiteral("采购退货报表")};
    if (stockView)
        return {ReportNames::stockList(), QStringLiteral("库存查看报表")};
    return {withSalesCost ? ReportNames::profitWithCostList() : ReportNames::profitList(), QStringLiteral("商品利润报表")};
}

Choice documentChoice(PrintMode purchaseMode, PrintMode salesMode)
{
    // Here sales Movements is tested before sales Returns, the reverse of the list order; with
    // both modes None the Choice is empty.
    if (salesMode == PrintMode::Movements)
        return {ReportNames::salesDocument(), QStringLiteral("商品销售单")};
    if (salesMode == PrintMode::Returns)
        return {ReportNames::salesReturnDocument(), QStringLiteral("商品销售退货单")};
    if (purchaseMode == PrintMode::Movements)
        return {ReportNames::purchaseDocument(), QStringLiteral("商品采购单")};
    if (purchaseMode == PrintMode::Returns)
        return {ReportNames::purchaseReturnDocument(), QStringLiteral("商品采购退货单")};
    return {};
}

QString severalPartnersMessage(Side side, const QStringList &partners)
{
    const QString kind = side == Side::Purchases ? QStringLiteral("供货商") : QStringLiteral("客户");
    // A box must fit the screen: ten names, then the count.
    const int shown = 10;
    // Worked case: 12 partners show the first ten joined by 、 and then " 等 12 个客户"; with ten or
    // fewer, no count is added.
    QString names = QStringList(partners.mid(0, shown)).join(QStringLiteral("、"));
    if (partners.size() > shown)
        names += QStringLiteral(" 等 %1 个%2").arg(partners.size()).arg(kind);
    return QStringLiteral("要打印的记录属于多个%1：%2。\n一张单据只能打印一个%1的记录，请先按“查询”选出一个%1的记录，"
                          "或只选中同一%1的记录，再打印单据。")
        .arg(kind, names);
}

bool printListReport(const MovementRows &rows, const QString &operatorName)
{
    // With neither mode set this returns false and shows no message.
    const std::optional<Side> side = sideOf(rows.purchaseMode, rows.salesMode);
    if (!side)
        return false;
    ReportHost &host = ReportHost::instance();
    // A list report runs with both host modes None, unlike the document print, which passes the
    // page modes on.
    host.setModes(PrintMode::None, PrintMode::None);
    // A side exists here, so the stock flags are never read.
    const Choice choice = listReportChoice(rows.purchaseMode, rows.salesMode, false, false);
    try {
        const ReportDataSet printed = PrintData::rowsById(rows.list, rows.ids);
        host.bindDataSets(printed);
        loadTemplate(host, choice.templateFile);
        // One partner's rows: that partner's debts; a list of several partners has no one debt.
        const QStringList partners = PrintData::partnersOf(printed, *side);
        // With zero or several partners, both debt objects get empty text.
        if (partners.size() == 1)
            setPartnerDebts(host, *side, partners.first(), rows.ids);
        else
            setDebts(host, QString(), QString());
    } catch (const Sql::Error &e) {
        showSqlError(e);
        return false;
    }
    host.setReportHeader(choice.title, operatorName);
    return host.show();
}

bool printDocument(const MovementRows &rows, const QString &operatorName)
{
    ReportHost &host = ReportHost::instance();
    const std::optional<DocumentRun> run = bindDocument(host, rows);
    if (!run)
        return false;
    // Rows of several partners are refused before the template is loaded.
    if (run->partners.size() > 1) {
        Messages::get().box(severalPartnersMessage(run->side, run->partners));
        return false;
    }
    loadTemplate(host, run->choice.templateFile);
    try {
        // With no partner found (no rows, or no partner column), both debts print as "0".
        if (run->partners.isEmpty())
            setDebts(host, QStringLiteral("0"), QStringLiteral("0"));
        else
            setPartnerDebts(host, run->side, run->partners.first(), rows.ids);
    } catch (const Sql::Error &e) {
        showSqlError(e);
        return false;
    }
    host.setReportHeader(run->choice.title, operatorName);
    // The operator and date objects are filled after the report header.
    host.setObjectText(ReportNames::operatorName(), operatorName);
    host.setObjectText(ReportNames::documentDate(), run->dates);
    return host.show();
}

bool openReportDesigner(const MovementRows &rows, const QString &operatorName)
{
    ReportHost &host = ReportHost::instance();
    // Several partners are accepted here, and no debt is filled.
    const std::optional<DocumentRun> run = bindDocument(host, rows);
    if (!run)
        return false;
    // The designer shows the template as it is: no upgrade, no debts.
    host.loadTemplate(run->choice.templateFile);
    host.setReportHeader(run->choice.title, operatorName);
    return host.design();
}

bool printStockReport(const StockRows &rows, const QString &operatorName)
{
    ReportHost &host = ReportHost::instance();
    host.setModes(PrintMode::None, PrintMode::None);
    // Both modes are None, so the page's stock and cost flags decide the template.
    const Choice choice = listReportChoice(PrintMode::None, PrintMode::None, rows.stockView, rows.withSalesCost);
    try {
        // The rows follow rows.products, which holds the grid's order.
        host.bindDataSets(PrintData::rowsByProduct(rows.list, rows.products));
    } catch (const Sql::Error &e) {
        showSqlError(e);
        return false;
    }
    loadTemplate(host, choice.templateFile);
    // The captions and expressions are set after loading, over the template's column objects.
    setStockColumns(host, rows.periodCaption, rows.personCaption);
    host.setReportHeader(choice.title, operatorName);
    return host.show();
}

bool printMasterDetail(const QString &templateFile, const QString &title, const SqlCondition &master,
                       const SqlCondition &detail, const QString &operatorName)
{
    ReportHost &host = ReportHost::instance();
    host.setModes(PrintMode::None, PrintMode::None);
    try {
        // Every master and every detail row are read in full and bound as two data sets.
        host.bindDataSets(PrintData::readAll(master), PrintData::readAll(detail));
    } catch (const Sql::Error &e) {
        showSqlError(e);
        return false;
    }
    loadTemplate(host, templateFile);
    host.setReportHeader(title, operatorName);
    return host.show();
}

}
