#include "Schema.h"
#include "DatabaseFile.h"
#include "ProductTotalsTable.h"
#include "SettingsKeys.h"
#include "Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Types: counter -> INTEGER PRIMARY KEY AUTOINCREMENT, bit -> INTEGER NOT NULL
// DEFAULT 0, FLOAT/double -> REAL, memo and datetime -> TEXT (dates
// yyyy-MM-dd). Text columns keep their declared varchar(n): SQLite stores them
// as text all the same, and the declared length is what the entry fields and
// the importer enforce (maxLength). Keys that users type compare without
// regard to case. The product key and partner columns of movements are never
// NULL, so joins on them always match.
const char *const kCounter = "INTEGER PRIMARY KEY AUTOINCREMENT";
#define KEYTEXT(n) "varchar(" #n ") NOT NULL DEFAULT '' COLLATE NOCASE"
#define BIT "INTEGER NOT NULL DEFAULT 0"

struct TableDef {
    const char *name;
    QString create;
};

QList<TableDef> tableDefinitions()
{
    const QString counter = QString::fromLatin1(kCounter);
    return {
        {"dxzc", QStringLiteral("CREATE TABLE dxzc(ID %1, 序列号 varchar(200), 密码 varchar(200), 签名 varchar(200))")
                     .arg(counter)},
        {"cydx", QStringLiteral("CREATE TABLE cydx(ID %1, 短信内容 varchar(255))").arg(counter)},
        {"DRBG", QStringLiteral("CREATE TABLE DRBG(ID %1, 导入日期 TEXT, 导入报告 varchar(200), 未知详情 TEXT, "
                                "失败详情 TEXT)").arg(counter)},
        {"hkjl", QStringLiteral("CREATE TABLE hkjl(ID %1, HKDH varchar(20), PeoHYcode varchar(20) COLLATE NOCASE, "
                                "djh varchar(100), HKRQ TEXT, HKJE REAL, HDLX varchar(20), "
                                "JSR varchar(20) COLLATE NOCASE, spmc varchar(30), spgg varchar(30), "
                                "spbm varchar(30), rq TEXT, bz varchar(50))").arg(counter)},
        {"cjyhpwd", QStringLiteral("CREATE TABLE cjyhpwd(pwd varchar(20), fkc " BIT ")")},
        {"KhGHS", QStringLiteral("CREATE TABLE KhGHS(PeoId %1, Peocode varchar(20) COLLATE NOCASE, "
                                 "PeoTel varchar(30), PeoEmail varchar(20), PeoQQ varchar(20), "
                                 "PeoContPeoname varchar(10), PeoCompanyname varchar(40), PeoAddr varchar(60), "
                                 "Peomobil varchar(60), Peofax varchar(60), Peowww varchar(60), "
                                 "Peopostcode varchar(60), Peosex varchar(60), Peojob varchar(60), "
                                 "Peoywy varchar(60) COLLATE NOCASE, PeoMemo varchar(60), PeoDXTX " BIT ", "
                                 "Peotype varchar(2))").arg(counter)},
        {"userinfo", QStringLiteral("CREATE TABLE userinfo(userId varchar(20) PRIMARY KEY COLLATE NOCASE, "
                                    "userPass varchar(20), userName varchar(20), rkright " BIT ", ckright " BIT
                                    ", kcright " BIT ", splrright " BIT ", yhright " BIT ", khglright " BIT
                                    ", statright " BIT ", SZright " BIT ", Noeditright " BIT ", NoHKright " BIT
                                    ", ggyhright " BIT ", Nockqtyhright " BIT ", Sjbfright " BIT ", Sjhyright " BIT
                                    ", Zxsjright " BIT ")")},
        {"ypck", QStringLiteral("CREATE TABLE ypck(ID %1, 商品大类 " KEYTEXT(30) ", 商品名称 " KEYTEXT(30)
                                ", 商品规格 " KEYTEXT(30) ", 商品编码 " KEYTEXT(30) ", 出库单价 REAL, 出库数量 REAL, "
                                "合计 REAL, 已付金额 REAL, 欠款金额 REAL, 客户 " KEYTEXT(20)
                                ", 出库人 varchar(20) COLLATE NOCASE, 出库日期 TEXT, 是否还款 " BIT
                                ", 备注 varchar(50))").arg(counter)},
        {"hdmc", QStringLiteral("CREATE TABLE hdmc(ID %1, 活动类型 varchar(20), 活动名称 varchar(20), 备注 varchar(50))")
                     .arg(counter)},
        {"zjsz", QStringLiteral("CREATE TABLE zjsz(ID %1, 日期 TEXT, 活动名称 varchar(30), "
                                "往来单位 varchar(30) COLLATE NOCASE, 金额 REAL, 经手人 varchar(30) COLLATE NOCASE, "
                                "备注 varchar(35))").arg(counter)},
        {"yprk", QStringLiteral("CREATE TABLE yprk(ID %1, 商品大类 " KEYTEXT(30) ", 商品名称 " KEYTEXT(30)
                                ", 商品规格 " KEYTEXT(30) ", 商品编码 " KEYTEXT(30) ", 入库单价 REAL, 入库数量 REAL, "
                                "合计 REAL, 已付金额 REAL, 欠款金额 REAL, 供货商 " KEYTEXT(20)
                                ", 剩余数量 INTEGER, 入库人 varchar(20) COLLATE NOCASE, 入库日期 TEXT, 是否还款 " BIT
                                ", 备注 varchar(50))").arg(counter)},
    };
}

// The lengths a new file declares, read from the statements above so that
// they are written once: "table.column" (lower case) -> n of varchar(n).
// n of a declared type varchar(n) or char(n); 0 for any other type.
int lengthOfType(const QString &type)
{
    static const QRegularExpression length(QStringLiteral("^\\s*(?:var)?char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QHash<QString, int> builtInLengths()
{
    QHash<QString, int> lengths;
    for (const TableDef &def : tableDefinitions()) {
        const QString &create = def.create;
        const qsizetype open = create.indexOf(QLatin1Char('('));
        const QString body = create.mid(open + 1, create.lastIndexOf(QLatin1Char(')')) - open - 1);
        // Column definitions end at the commas outside parentheses.
        int depth = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= body.size(); ++i) {
            const QChar c = i < body.size() ? body.at(i) : QLatin1Char(',');
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            if (c != QLatin1Char(',') || depth != 0)
                continue;
            const QString column = body.mid(from, i - from).trimmed();
            from = i + 1;
            const qsizetype space = column.indexOf(QLatin1Char(' '));
            const int n = space > 0 ? lengthOfType(column.mid(space + 1)) : 0;
            if (n > 0)
                lengths.insert(
                    QString::fromLatin1(def.name).toLower() + QLatin1Char('.') + column.left(space).toLower(), n);
        }
    }
    return lengths;
}

// The movement lists, stock and debt queries filter and join on these.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS yprk_product ON yprk(商品编码, 商品规格)"),
    // Product key first, then what the per-product sums read: the cascade lists
    // and every grouped sum of the stock and profit figures run on the index
    // alone, in key order, without touching the table.
    QStringLiteral("DROP INDEX IF EXISTS yprk_cascade"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS yprk_product_sums ON yprk(商品大类, 商品名称, 商品规格, 商品编码, "
                   "入库日期, 入库数量, 合计)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS yprk_partner ON yprk(供货商)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS yprk_date ON yprk(入库日期)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_product ON ypck(商品编码, 商品规格)"),
    QStringLiteral("DROP INDEX IF EXISTS ypck_cascade"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_product_sums ON ypck(商品大类, 商品名称, 商品规格, 商品编码, "
                   "出库日期, 出库数量, 合计)"),
    // Partner or operator first, then what the statistics pages sum: the
    // customer and employee pages group on the index alone, in its order.
    QStringLiteral("DROP INDEX IF EXISTS ypck_partner"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_customer_sums ON ypck(客户, 出库日期, 合计)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_seller_sums ON ypck(出库人, 出库日期, 合计)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_date ON ypck(出库日期)"),
    // Year lists walk the dates in order (YearChoices); repayments filter on them.
    QStringLiteral("CREATE INDEX IF NOT EXISTS hkjl_date ON hkjl(HKRQ)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS khghs_code ON KhGHS(Peotype, Peocode)"),
    // The owed rows only (few beside all movements), with every column the
    // debt window's partner sums read: its lists run on these alone.
    QStringLiteral("CREATE INDEX IF NOT EXISTS ypck_owed ON ypck(客户, 出库日期, 合计, 已付金额, 欠款金额) "
                   "WHERE 欠款金额 <> 0"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS yprk_owed ON yprk(供货商, 入库日期, 合计, 已付金额, 欠款金额) "
                   "WHERE 欠款金额 <> 0"),
};

const QList<QPair<QString, QString>> kItemSeeds = {
    {QStringLiteral("经营收入"), QStringLiteral("经营鼓励资金")},
    {QStringLiteral("经营支出"), QStringLiteral("员工工资")},
    {QStringLiteral("经营支出"), QStringLiteral("房租")},
    {QStringLiteral("经营支出"), QStringLiteral("水电费")},
    {QStringLiteral("经营支出"), QStringLiteral("税费")},
    {QStringLiteral("经营支出"), QStringLiteral("杂费")},
    {QStringLiteral("日常支出"), QStringLiteral("车辆交通")},
    {QStringLiteral("日常支出"), QStringLiteral("维修保养")},
    {QStringLiteral("日常支出"), QStringLiteral("日常用品")},
    {QStringLiteral("日常支出"), QStringLiteral("医疗保健")},
    {QStringLiteral("日常收入"), QStringLiteral("奖金分红收入")},
    {QStringLiteral("银行存入"), QStringLiteral("银行存款")},
    {QStringLiteral("银行支出"), QStringLiteral("银行取款")},
};

const QStringList kPhraseSeeds = {
    QStringLiteral("恭祝新老用户新春愉快，财源广进，万事如意!"),
    QStringLiteral("欢度春节，全场商品享受8折优惠，部分商品买一送一，来店消费均有赠品相送！"),
};

bool tableIsEmpty(QSqlDatabase db, const QString &table)
{
    return !Sql::run(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).next();
}

void seedItems(QSqlDatabase db)
{
    for (const auto &seed : kItemSeeds)
        Sql::exec(db, QStringLiteral("INSERT INTO hdmc (活动类型, 活动名称) VALUES (?, ?)"), {seed.first, seed.second});
}

void seedPhrases(QSqlDatabase db)
{
    for (const QString &phrase : kPhraseSeeds)
        Sql::exec(db, QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {phrase});
}

// Marks the file as ours in the same transaction as its tables.
void setApplicationId(QSqlDatabase db)
{
    if (Sql::scalar(db, QStringLiteral("PRAGMA application_id")).toLongLong() != DatabaseFile::applicationId)
        Sql::exec(db, QStringLiteral("PRAGMA application_id = %1").arg(DatabaseFile::applicationId));
}

void createIndexes(QSqlDatabase db)
{
    for (const QString &statement : kIndexes)
        Sql::exec(db, statement);
}

// Adds each missing column, in order; `after` runs right after its column was added.
struct ColumnStep {
    QString column;
    QString definition;
    QStringList after;
};

void addMissingColumns(QSqlDatabase db, const QString &table, const QList<ColumnStep> &steps)
{
    for (const ColumnStep &step : steps) {
        if (Schema::hasColumn(db, table, step.column))
            continue;
        Sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, step.column, step.definition));
        for (const QString &statement : step.after)
            Sql::exec(db, statement);
    }
}

}

namespace Schema {

QString createStatement(const QString &table)
{
    for (const TableDef &def : tableDefinitions())
        if (table.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0)
            return def.create;
    return {};
}

bool hasTable(QSqlDatabase db, const QString &table)
{
    return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND name = ? COLLATE NOCASE"), {table}).toInt() > 0;
}

bool isOurTableSet(const QStringList &tables)
{
    auto contains = [&tables](const QString &name) {
        return tables.contains(name, Qt::CaseInsensitive);
    };
    for (const QString &table : tables) {
        if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
            || table.compare(QLatin1String(StoredNames::kProductTotalsTable), Qt::CaseInsensitive) == 0)
            continue;
        if (createStatement(table).isEmpty())
            return false;
    }
    return contains(QStringLiteral("userinfo")) && contains(QStringLiteral("yprk")) && contains(QStringLiteral("ypck"));
}

QStringList foreignTriggers(QSqlDatabase db)
{
    const QStringList ours = ProductTotalsTable::triggerNames();
    QStringList others;
    Sql::Rows q = Sql::run(db, QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString table = q.value(1).toString();
        // Our names are "<totals>_<table>_<event>".
        const bool ourName = ours.contains(name, Qt::CaseInsensitive);
        const bool ourTable = name.startsWith(QLatin1String(StoredNames::kProductTotalsTable) + QLatin1Char('_') + table
                                                  + QLatin1Char('_'), Qt::CaseInsensitive);
        if (!ourName || !ourTable)
            others << name;
    }
    return others;
}

bool hasColumn(QSqlDatabase db, const QString &table, const QString &column)
{
    Sql::Rows q = Sql::run(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        if (q.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool createSchema(QSqlDatabase db)
{
    Sql::Transaction transaction(db);
    setApplicationId(db);
    for (const TableDef &def : tableDefinitions())
        Sql::exec(db, def.create);
    createIndexes(db);
    ProductTotalsTable::create(db);
    if (tableIsEmpty(db, QStringLiteral("hdmc")))
        seedItems(db);
    // The phrases come with the next start's upgrade, as they always have.
    transaction.commit();
    return true;
}

bool upgradeSchema(QSqlDatabase db, const ProductTotalsTable::LongStepNotice &notice)
{
    Sql::Transaction transaction(db);
    // Before any write: no trigger runs that is not ours as it stands.
    ProductTotalsTable::dropChangedTriggers(db);
    // Files made before the id existed get it (only files known as ours get here).
    setApplicationId(db);

    // userinfo, ypck and yprk come only with a new file.
    for (const char *table : {"dxzc", "cydx", "DRBG", "cjyhpwd", "hkjl", "hdmc", "zjsz", "KhGHS"}) {
        const QString name = QString::fromLatin1(table);
        if (!hasTable(db, name))
            Sql::exec(db, createStatement(name));
    }

    addMissingColumns(db, QStringLiteral("hkjl"), {
        {QStringLiteral("rq"), QStringLiteral("TEXT"), {}},
        {QStringLiteral("spmc"), QStringLiteral("varchar(30)"), {}},
        {QStringLiteral("spgg"), QStringLiteral("varchar(30)"), {}},
        {QStringLiteral("spbm"), QStringLiteral("varchar(30)"), {}},
    });

    if (tableIsEmpty(db, QStringLiteral("cydx")))
        seedPhrases(db);
    if (tableIsEmpty(db, QStringLiteral("hdmc")))
        seedItems(db);

    // The contact columns an older file lacks come as varchar(20), shorter
    // than a new file's varchar(60); the entry fields follow the file.
    addMissingColumns(db, QStringLiteral("KhGHS"), {
        {QStringLiteral("PeoDXTX"), QStringLiteral(BIT), {}},
        {QStringLiteral("Peomobil"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peofax"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peowww"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peopostcode"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peosex"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peojob"), QStringLiteral("varchar(20)"), {}},
        {QStringLiteral("Peoywy"), QStringLiteral("varchar(20) COLLATE NOCASE"), {}},
    });

    addMissingColumns(db, QStringLiteral("cjyhpwd"), {{QStringLiteral("fkc"), QStringLiteral(BIT), {}}});

    QList<ColumnStep> rights;
    for (const char *right : {"statright", "ggyhright", "Nockqtyhright", "Noeditright", "NoHKright", "Sjbfright",
                              "Sjhyright", "Zxsjright", "khglright", "SZright", "splrright"})
        rights.append({QString::fromLatin1(right), QStringLiteral(BIT), {}});
    addMissingColumns(db, QStringLiteral("userinfo"), rights);

    addMissingColumns(db, QStringLiteral("yprk"), {
        {QStringLiteral("是否还款"), QStringLiteral(BIT), {}},
        {QStringLiteral("欠款金额"), QStringLiteral("REAL"), {QStringLiteral("UPDATE yprk SET 欠款金额 = 0")}},
        {QStringLiteral("已付金额"), QStringLiteral("REAL"), {QStringLiteral("UPDATE yprk SET 已付金额 = 合计")}},
        {QStringLiteral("供货商"), QStringLiteral(KEYTEXT(20)), {}},
    });
    // The old engine's "alter column 入库数量 FLOAT" has no meaning here: the
    // column is REAL in every file we write.

    addMissingColumns(db, QStringLiteral("ypck"), {
        {QStringLiteral("是否还款"), QStringLiteral(BIT), {}},
        {QStringLiteral("欠款金额"), QStringLiteral("REAL"), {}}, // old rows keep a null
        {QStringLiteral("已付金额"), QStringLiteral("REAL"), {
            QStringLiteral("UPDATE ypck SET 已付金额 = 合计"),
            QStringLiteral("UPDATE ypck SET 已付金额 = round(出库单价 * 出库数量 - 欠款金额, 3) "
                           "WHERE (已付金额 + 欠款金额) > (出库单价 * 出库数量) AND 出库数量 >= 0 AND 已付金额 >= 0"),
            QStringLiteral("UPDATE ypck SET 合计 = 已付金额 + iif(欠款金额 IS NULL, 0, 欠款金额)"),
        }},
        {QStringLiteral("客户"), QStringLiteral(KEYTEXT(20)), {}},
    });

    createIndexes(db);
    // After the columns: the totals read 入库数量, 出库数量 and 合计.
    ProductTotalsTable::ensureCurrent(db, notice);
    transaction.commit();
    return true;
}

int declaredLength(QSqlDatabase db, const QString &table, const QString &column)
{
    if (!db.isOpen())
        return 0;
    Sql::Rows q = Sql::run(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (q.next()) {
        if (q.value(0).toString().compare(column, Qt::CaseInsensitive) != 0)
            continue;
        return lengthOfType(q.value(1).toString());
    }
    return 0;
}

int maxLength(const QString &table, const QString &column)
{
    // A file that cannot be read here has been reported by the failed read
    // (a damaged file stops all writing); the entry fields still get the
    // length our own files declare, which is what the built-in table holds.
    int declared = 0;
    try {
        declared = declaredLength(Sql::connection(), table, column);
    } catch (const Sql::Error &e) {
        qWarning("column lengths of %s not read: %s", qPrintable(table), e.what());
    }
    if (declared > 0)
        return declared;
    // A column without a declared length (a file written before the lengths
    // were declared) holds what a new file's column holds.
    static const QHash<QString, int> lengths = builtInLengths();
    return lengths.value(table.toLower() + QLatin1Char('.') + column.toLower(), 0);
}

}
