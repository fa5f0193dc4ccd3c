// Report texts and expressions, number formats and capital figures.
#include "Clock.h"
#include "ReportExpression.h"
#include "ReportFormat.h"
#include "ReportLayout.h"
#include "ReportTestKit.h"

#include <QtTest>

using namespace ReportTestKit;

// QtTest test object whose private slots run as test functions. Each slot with a matching _data
// slot runs once per row that the _data slot adds.
class ReportExpressionTest : public QObject
{
    Q_OBJECT
private slots:
    void textsOverTheData_data();
    void textsOverTheData();
    void faultsNameTheObjectAndExpression_data();
    void faultsNameTheObjectAndExpression();
    void capitals_data();
    void capitals();
    void numberFormats_data();
    void numberFormats();
    void bracketsScanLikeTheTemplatesWriteThem();
};

namespace {

// A list over the sales rows, 6 mm rows, with one object under test in the
// band named by "where"; the page fits 10 rows so long lists span pages.
ReportPrepareResult printed(const QString &where, const QString &source, const QString &format = {},
                            int copies = 1)
{
    // The probe is a text object named "probe", which later checks find by that name. Every row
    // below sets its source and display format.
    ReportObject probe = text(QStringLiteral("probe"), source, 0, 150);
    probe.displayFormat = format;
    QList<ReportBand> bands = {band(ReportBandKind::MasterData, 6, {text(QStringLiteral("name"), QStringLiteral("[RMDBDataSet1.\"商品名称\"]"))}),
                               band(ReportBandKind::ReportSummary, 6), band(ReportBandKind::PageFooter, 6),
                               band(ReportBandKind::ReportTitle, 6)};
    // Only a band whose stored name equals "where" gets the probe. A name that matches no band
    // leaves the probe unprinted.
    for (ReportBand &b : bands)
        if (ReportBandKinds::storedName(b.kind) == where)
            b.objects << probe;
    ReportDataSet rows = salesRows();
    // The copies are taken from this fixed snapshot. Looping over rows.rows() while appending to
    // rows would read the rows just added, so the snapshot keeps each extra copy to exactly the
    // base rows. For example, copies 5 turns the 3 sales rows into 15.
    const ReportDataSet base = rows;
    for (int i = 1; i < copies; ++i)
        for (const QVariantList &r : base.rows())
            rows.appendRow(r);
    // A page of 100 mm holds 74 mm of bands between the margins and the footer:
    // the title and 11 rows on the first page, 12 rows on the next.
    return ReportLayout::prepare(page(bands, 100), {{QStringLiteral("RMDBDataSet1"), rows}});
}

}

void ReportExpressionTest::textsOverTheData_data()
{
    // The probe is placed in the band named by "where" with the given source, format and number of
    // data copies. "expected" lists every printed text of the probe in print order.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("expected");

    // These are the stored band names that printed() matches. In masterData the probe prints once
    // per data row; in reportSummary it prints once.
    const QString master = QStringLiteral("masterData"), summary = QStringLiteral("reportSummary");
    QTest::newRow("literal only") << master << "合计" << "" << 1 << QStringList{"合计", "合计", "合计"};
    QTest::newRow("field") << master << "品名：[RMDBDataSet1.\"商品名称\"]" << "" << 1
                           << QStringList{"品名：铅笔", "品名：笔记本", "品名：尺子"};
    QTest::newRow("field names ignore case") << master << "[rmdbdataset1.\"ID\"]" << "" << 1 << QStringList{"1", "2", "3"};
    QTest::newRow("product is exact") << master << "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]" << "" << 1
                                      << QStringList{"0.3", "25", "1.15"};
    // The expected texts show quantities of 3, 2 and 1: 1+3*2-2=5, 1+2*2-2=3 and 1+1*2-2=1.
    // Multiplication binds before addition and subtraction.
    QTest::newRow("arithmetic precedence") << master << "[1+RMDBDataSet1.\"出货数量\"*2-(3-1)]" << "" << 1
                                           << QStringList{"5", "3", "1"};
    QTest::newRow("display format") << master << "[RMDBDataSet1.\"合计\"]" << "#,##0.00" << 1
                                    << QStringList{"0.30", "25.00", "1.15"};
    QTest::newRow("iif") << master << "[IIF(RMDBDataSet1.\"合计\">RMDBDataSet1.\"已付金额\",'欠','清')]" << "" << 1
                         << QStringList{"清", "欠", "欠"};
    QTest::newRow("line number") << master << "[Line#]." << "" << 1 << QStringList{"1.", "2.", "3."};
    // Each copy of the probe sits on the page where it is printed first, so Continued is false and
    // the IIF adds nothing.
    QTest::newRow("not continued where printed first") << master << "甲[IIF(Continued, '（续）', '')]" << "" << 1
                                                       << QStringList{"甲", "甲", "甲"};
    QTest::newRow("sum of the band") << summary << "合计：[Sum(RMDBDataSet1.\"合计\")]" << "" << 1
                                     << QStringList{"合计：26.45"};
    QTest::newRow("sum with inner brackets") << summary << "[Sum([RMDBDataSet1.\"出货数量\"])]" << "" << 1
                                             << QStringList{"6"};
    // 20.3 is the sum of the paid amounts over MasterData1 alone.
    QTest::newRow("sum over MasterData1") << summary << "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]" << "" << 1
                                          << QStringList{"20.3"};
    QTest::newRow("sum of products") << summary << "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]" << ""
                                     << 1 << QStringList{"26.45"};
    // 0.1 + 0.2 + ... in doubles drifts; the exact sum does not.
    QTest::newRow("sum of many tenths") << summary << "[Sum(RMDBDataSet1.\"合计\")]" << "" << 10
                                        << QStringList{"264.5"};
    // Count() counts the 3 rows. Avg is 26.45 / 3. Max also works on text fields, where it picks
    // among the product names.
    QTest::newRow("count avg min max") << summary
                                       << "[Count()] [Avg(RMDBDataSet1.\"合计\")] [Min(RMDBDataSet1.\"合计\")] [Max(RMDBDataSet1.\"商品名称\")]"
                                       << "" << 1 << QStringList{"3 8.81666666666667 0.3 铅笔"};
    QTest::newRow("capitals of a sum") << summary << "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]" << "" << 1
                                       << QStringList{"贰拾陆元肆角伍分"};
    // Printed figures round 四舍五入; the Round() function keeps its ties to even.
    QTest::newRow("display format rounds half away") << master << "[RMDBDataSet1.\"出货单价\"*1.5]" << "0.00" << 1
                                                     << QStringList{"0.15", "18.75", "1.73"};
    // The same tie at 2.665 gives 2.67 through FormatFloat and 2.66 through Round.
    QTest::newRow("FormatFloat rounds half away, Round to even")
        << summary << "[FormatFloat('0.00',2.665)] [Round(2.665,2)]" << "" << 1 << QStringList{"2.67 2.66"};
    QTest::newRow("text joins") << summary << "['共' + Str(Count(MasterData1)) + '行']" << "" << 1
                                << QStringList{"共3行"};
    // With the fixed clock, [Date] prints as yyyy-MM-dd and [Time] as HH:mm:ss when no format is
    // given.
    QTest::newRow("date") << QStringLiteral("reportTitle") << "[Date] [Time]" << "" << 1
                          << QStringList{"2024-03-05 09:30:00"};
    QTest::newRow("date format") << QStringLiteral("reportTitle") << "[Date]" << "yyyy年M月d日" << 1
                                 << QStringList{"2024年3月5日"};
    // Five copies make 15 rows. The first page holds 11 rows and the second holds the other 4, so
    // TotalPages is 2 on both footers.
    QTest::newRow("page number and count") << QStringLiteral("pageFooter") << "第[Page#]页 共[TotalPages]页" << ""
                                           << 5 << QStringList{"第1页 共2页", "第2页 共2页"};
    // Quantities cycle 3, 2, 1. The first 11 rows give three full cycles (18) plus 3 and 2, which
    // is 23. The last 4 rows give 1+3+2+1, which is 7.
    QTest::newRow("page sums") << QStringLiteral("pageFooter") << "本页：[Sum(RMDBDataSet1.\"出货数量\")]" << "" << 5
                               << QStringList{"本页：23", "本页：7"};
    // Long runs of one operator are worked out flat, and nesting up to the limit stays allowed.
    const QString ones = QStringLiteral("1") + QStringLiteral("+1").repeated(19999);
    // 20,000 terms of one operator pass even though nesting is limited to 100 levels, so a flat
    // chain does not count as nesting.
    QTest::newRow("20,000-term sum") << summary << "[" + ones + "]" << "" << 1 << QStringList{"20000"};
    QTest::newRow("long text join") << summary << "[" + QStringLiteral("'a'+").repeated(5000) + "'b']" << "" << 1
                                    << QStringList{QStringLiteral("a").repeated(5000) + "b"};
    // The chain must stop at 1=2. If it went on to evaluate 1/0, the row would fail with the
    // division-by-zero message instead of printing 否.
    QTest::newRow("long and-chain stops at the first false")
        << summary << "[IIF(" + QStringLiteral("1=1 and ").repeated(3000) + "1=2 and 1/0=1,'是','否')]" << "" << 1
        << QStringList{"否"};
    // (10-4)-(3-1)-1*2/4 = 6-2-0.5 = 3.5. Subtraction goes left to right, and brackets group
    // before it.
    QTest::newRow("grouped sums keep their order") << summary << "[(10-4)-(3-1)-1*2/4]" << "" << 1 << QStringList{"3.5"};
    // 90 levels of brackets stay under the 100-level limit that the fault rows check.
    QTest::newRow("nesting up to the limit")
        << summary << "[" + QStringLiteral("(").repeated(90) + "2" + QStringLiteral(")").repeated(90) + "]" << "" << 1
        << QStringList{"2"};
    // 30 places is the top of the -30 to 30 range that Round accepts, and the result prints as
    // shown.
    QTest::newRow("round to the most places") << summary << "[Round(1/3,30)]" << "" << 1 << QStringList{"0.333333333333333"};
    // Count(MasterData1) is 3 on every row, so the sum is (3+2+1)*3 = 18.
    QTest::newRow("count inside a sum") << summary << "[Sum(RMDBDataSet1.\"出货数量\"*Count(MasterData1))]" << "" << 1
                                        << QStringList{"18"};
    // Negative places round to the left of the point, so 1234 becomes 1230.
    QTest::newRow("round to tens") << summary << "[Round(1234,-1)]" << "" << 1 << QStringList{"1230"};
    // The pattern asks for 40 decimal places, but the expected text has 30: 0.5 followed by 29
    // zeros.
    QTest::newRow("format asks more places than kept") << summary << "[FormatFloat('0.' + '0000000000' + '0000000000' + "
                                                                   "'0000000000' + '0000000000', 0.5)]"
                                                       << "" << 1
                                                       << QStringList{"0." + QStringLiteral("5") + QStringLiteral("0").repeated(29)};
}

void ReportExpressionTest::textsOverTheData()
{
    QFETCH(QString, where);
    QFETCH(QString, source);
    QFETCH(QString, format);
    QFETCH(int, copies);
    QFETCH(QStringList, expected);
    // The fixed clock makes [Date] and [Time] print the same moment on every run.
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    Clock::install(&clock);
    const ReportPrepareResult result = printed(where, source, format, copies);
    // The clock is removed before the checks. A failing QVERIFY returns early and would otherwise
    // leave the fixed clock installed for later tests.
    Clock::install(nullptr);
    QVERIFY2(result.ok(), result.error ? qPrintable(result.error->text()) : "");
    // texts() collects the printed texts of every object named "probe" in the prepared report.
    QCOMPARE(texts(*result.report, QStringLiteral("probe")), expected);
}

void ReportExpressionTest::faultsNameTheObjectAndExpression_data()
{
    // "expression" is the text between the outer brackets of the source. "message" is the exact
    // fault text that prepare reports for it.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("field the data lacks") << "名称：[RMDBDataSet1.\"客户名称\"]" << "RMDBDataSet1.\"客户名称\""
                                          << "数据集 RMDBDataSet1 中没有字段“客户名称”";
    QTest::newRow("unbound data set") << "[RMDBDataSet2.\"Peocode\"]" << "RMDBDataSet2.\"Peocode\""
                                      << "数据集 RMDBDataSet2 没有绑定数据";
    QTest::newRow("unknown data set") << "[frDBDataSet1.\"x\"]" << "frDBDataSet1.\"x\"" << "没有名为“frDBDataSet1”的数据集";
    QTest::newRow("unknown function") << "[Summe(RMDBDataSet1.\"合计\")]" << "Summe(RMDBDataSet1.\"合计\")"
                                      << "未知的函数“Summe”";
    QTest::newRow("unknown band") << "[Sum(RMDBDataSet1.\"合计\",MasterData9)]" << "Sum(RMDBDataSet1.\"合计\",MasterData9)"
                                  << "没有名为“MasterData9”的数据区";
    QTest::newRow("syntax") << "[RMDBDataSet1.\"合计\" *]" << "RMDBDataSet1.\"合计\" *" << "表达式不完整";
    QTest::newRow("text in arithmetic") << "[RMDBDataSet1.\"商品名称\"*2]" << "RMDBDataSet1.\"商品名称\"*2"
                                        << "“铅笔”不是数字";
    QTest::newRow("division by zero") << "[1/(RMDBDataSet1.\"出货数量\"-RMDBDataSet1.\"出货数量\")]"
                                      << "1/(RMDBDataSet1.\"出货数量\"-RMDBDataSet1.\"出货数量\")" << "除数为零";
    // Hostile templates: refused with a message, never a crash or a frozen program.
    const QString deep = QStringLiteral("(").repeated(10000) + "1" + QStringLiteral(")").repeated(10000);
    // Brackets, unary minus signs, nots and square brackets each count as nesting. All of them
    // stop at 100 levels with the same message.
    QTest::newRow("10,000 nested brackets") << "[" + deep + "]" << deep << "表达式嵌套超过 100 层";
    const QString minuses = QStringLiteral("-").repeated(10000) + "1";
    QTest::newRow("10,000 signs") << "[" + minuses + "]" << minuses << "表达式嵌套超过 100 层";
    const QString nots = QStringLiteral("not ").repeated(10000) + "1";
    QTest::newRow("10,000 nots") << "[" + nots + "]" << nots << "表达式嵌套超过 100 层";
    const QString squares = QStringLiteral("[").repeated(200) + "1" + QStringLiteral("]").repeated(200);
    QTest::newRow("200 nested square brackets") << "[" + squares + "]" << squares << "表达式嵌套超过 100 层";
    // Places far outside -30 to 30 are refused with the range message. This includes
    // 2,000,000,000, its negative, and a run of 400 nines that fits no integer or double.
    QTest::newRow("huge round places") << "[Round(RMDBDataSet1.\"合计\",2000000000)]"
                                       << "Round(RMDBDataSet1.\"合计\",2000000000)" << "Round 的小数位数应在 -30 到 30 之间";
    QTest::newRow("huge negative round places") << "[Round(1,-2000000000)]" << "Round(1,-2000000000)"
                                                << "Round 的小数位数应在 -30 到 30 之间";
    const QString beyondDouble = "Round(1," + QStringLiteral("9").repeated(400) + ")";
    QTest::newRow("round places beyond a double") << "[" + beyondDouble + "]" << beyondDouble
                                                  << "Round 的小数位数应在 -30 到 30 之间";
    const QString nines = QStringLiteral("9").repeated(3000);
    // 51 factors of 3,000 nines would give a product of about 153,000 digits, beyond the
    // 5,000-digit limit on results.
    const QString powers = nines + ("*" + nines).repeated(50);
    QTest::newRow("product beyond any amount") << "[" + powers + "]" << powers << "计算结果超过 5000 位";
    // The argument alone has 200,000 digits, so CurrToBigNum refuses it with the message about the
    // value rather than the one about a result.
    const QString capitals = "CurrToBigNum(" + QStringLiteral("9").repeated(200000) + ")";
    QTest::newRow("capitals of a number beyond any amount") << "[" + capitals + "]" << capitals << "数值超过 5000 位";
    // The fault names the inner aggregate, Max, that sits inside Avg.
    QTest::newRow("aggregate in an aggregate") << "[Avg(1+Max(RMDBDataSet1.\"合计\"))]"
                                               << "Avg(1+Max(RMDBDataSet1.\"合计\"))" << "Max 不能用在另一个合计函数中";
}

void ReportExpressionTest::faultsNameTheObjectAndExpression()
{
    QFETCH(QString, source);
    QFETCH(QString, expression);
    QFETCH(QString, message);
    // Every fault row puts the probe in the master data band, so the first row evaluated raises
    // the fault.
    const ReportPrepareResult result = printed(QStringLiteral("masterData"), source);
    QVERIFY(!result.ok());
    QCOMPARE(result.error->objectName, QStringLiteral("probe"));
    QCOMPARE(result.error->expression, expression);
    QCOMPARE(result.error->message, message);
    // The full error text must also contain the object name, besides the separate objectName
    // field.
    QVERIFY(result.error->text().contains(QStringLiteral("probe")));
}

void ReportExpressionTest::capitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capitals");
    // An amount that rounds to 0.00 prints as 零元整. A zero jiao between yuan and fen is written as
    // 零, as in 100.05.
    QTest::newRow("zero") << "0" << "零元整";
    QTest::newRow("five fen") << "0.05" << "伍分";
    QTest::newRow("jiao and fen") << "0.56" << "伍角陆分";
    QTest::newRow("1001.5") << "1001.5" << "壹仟零壹元伍角";
    QTest::newRow("ten million") << "10000000" << "壹仟万元整";
    QTest::newRow("zero jiao") << "100.05" << "壹佰元零伍分";
    QTest::newRow("inner zeros") << "1010" << "壹仟零壹拾元整";
    QTest::newRow("across wan") << "1000100" << "壹佰万零壹佰元整";
    QTest::newRow("yi") << "100000001" << "壹亿零壹元整";
    QTest::newRow("yi and wan") << "120034005.6" << "壹亿贰仟零叁万肆仟零伍元陆角";
    QTest::newRow("ten") << "10.5" << "壹拾元伍角";
    // 四舍五入 on the exact amount, as a shop checks by hand.
    QTest::newRow("tie up from even") << "0.125" << "壹角叁分";
    QTest::newRow("tie up from odd") << "0.135" << "壹角肆分";
    QTest::newRow("1.5 x 12.99") << "19.485" << "壹拾玖元肆角玖分";
    QTest::newRow("half a fen") << "0.005" << "壹分";
    QTest::newRow("below half a fen") << "0.0049999" << "零元整";
    QTest::newRow("negative tie") << "-2.675" << "负贰元陆角捌分";
    QTest::newRow("tie carries into yuan") << "9.995" << "壹拾元整";
    QTest::newRow("negative") << "-100" << "负壹佰元整";
    QTest::newRow("negative fen") << "-0.3" << "负叁角";
    // -0.004 rounds to zero fen, and the sign is dropped along with it.
    QTest::newRow("rounds to zero") << "-0.004" << "零元整";
}

void ReportExpressionTest::capitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, capitals);
    // Amount::parse is dereferenced without a check, so every amount in the table must parse.
    QCOMPARE(ReportFormat::chineseCapitals(*Amount::parse(amount)), capitals);
}

void ReportExpressionTest::numberFormats_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    // Patterns use 0 for a digit always shown, # for an optional digit, and a comma for thousands
    // grouping. Semicolons split positive, negative and zero sections.
    QTest::newRow("grouping") << "#,##0.00" << "1234567.5" << "1,234,567.50";
    QTest::newRow("negative grouping") << "#,##0.00" << "-1234.5" << "-1,234.50";
    QTest::newRow("optional decimals") << "#0.##" << "2.5" << "2.5";
    QTest::newRow("optional decimals zero") << "#0.##" << "0" << "0";
    // 四舍五入 on the exact value, whatever digit precedes the five.
    QTest::newRow("tie after odd") << "0.00" << "2.675" << "2.68";
    QTest::newRow("tie after even") << "0.00" << "2.665" << "2.67";
    QTest::newRow("1.5 x 12.99") << "#,##0.00" << "19.485" << "19.49";
    QTest::newRow("half a cent") << "0.00" << "0.005" << "0.01";
    QTest::newRow("negative tie") << "#,##0.00" << "-2.675" << "-2.68";
    QTest::newRow("negative half a cent") << "0.00" << "-0.005" << "-0.01";
    // 999999.995 rounds up to 1000000.00, and grouping is applied after the carry.
    QTest::newRow("tie carries into grouping") << "#,##0.00" << "999999.995" << "1,000,000.00";
    QTest::newRow("tie at optional decimals") << "#0.##" << "0.125" << "0.13";
    QTest::newRow("tie at no decimals") << "#,##0" << "2.5" << "3";
    // -0.005 rounds to -0.01, which is not zero, so the negative section applies.
    QTest::newRow("tie into zero section") << "0.00;(0.00);\"-\"" << "-0.005" << "(0.01)";
    // A lone # with zero prints nothing at all, not even a zero.
    QTest::newRow("hash only") << "#" << "0" << "";
    QTest::newRow("prefix and suffix") << "¥#,##0.00元" << "12" << "¥12.00元";
    QTest::newRow("quoted") << "\"共\"0\"件\"" << "3" << "共3件";
    QTest::newRow("sections") << "0.00;(0.00);\"-\"" << "-5" << "(5.00)";
    // 0.001 rounds to 0.00 under the positive section, so the zero section's "-" is printed.
    QTest::newRow("zero section") << "0.00;(0.00);\"-\"" << "0.001" << "-";
    QTest::newRow("leading zeros") << "000" << "7" << "007";
    // % is kept as a literal and the value is not scaled by 100.
    QTest::newRow("percent literal") << "0.0%" << "25.44" << "25.4%";
}

void ReportExpressionTest::numberFormats()
{
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, text);
    // As in capitals(), every value in the table must parse.
    QCOMPARE(ReportFormat::formatNumber(*Amount::parse(value), pattern), text);
}

void ReportExpressionTest::bracketsScanLikeTheTemplatesWriteThem()
{
    // Only the outermost brackets mark an expression, and inner square brackets stay part of its
    // source.
    QCOMPARE(ReportText::expressionSources(QStringLiteral("[Sum([RMDBDataSet1.\"进货数量\"])]")),
             QStringList{QStringLiteral("Sum([RMDBDataSet1.\"进货数量\"])")});
    // Brackets inside quotes do not open or close an expression, and an unclosed bracket yields no
    // source.
    QCOMPARE(ReportText::expressionSources(QStringLiteral("a [x] b ['[' + ']'] c [unclosed")),
             (QStringList{QStringLiteral("x"), QStringLiteral("'[' + ']'")}));
    // Text without brackets yields an empty list.
    QCOMPARE(ReportText::expressionSources(QStringLiteral("没有表达式")), QStringList());
}

QTEST_MAIN(ReportExpressionTest)
#include "tst_report_expressions.moc"
