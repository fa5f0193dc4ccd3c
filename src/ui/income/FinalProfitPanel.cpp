/*
 * Builds the final-profit box: a period selector, query, print and export buttons, a small grid
 * and an explanatory note. setUp and the query button both go through run, which checks the period
 * values, builds the statement from those same values and loads it into the grid; setUp prepares
 * the period kind first and stays quiet. Export and print work from whatever the grid last loaded.
 */
#include "FinalProfitPanel.h"

#include "Clock.h"
#include "FinalProfitQuery.h"
#include "DataGrid.h"
#include "GridDataSource.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "SqlError.h"
#include "WorkbookExport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

FinalProfitPanel::FinalProfitPanel(QWidget *parent)
    : QWidget(parent)
    , m_box(new QGroupBox(this))
    , m_period(new PeriodSelector(PeriodSite::FinalProfit, m_box))
    , m_query(new QPushButton(QStringLiteral("查询"), m_box))
    , m_print(new QPushButton(QStringLiteral("打印"), m_box))
    , m_excel(new QPushButton(QStringLiteral("导出EXCEL"), m_box))
    , m_grid(new DataGrid(m_box))
    , m_note(new QLabel(m_box))
{
    m_box->setObjectName(QStringLiteral("szsygroup"));
    m_box->setTitle(QStringLiteral("最终收益（商品利润为商品利润页的毛利润，经营利润为商品利润加经营收入减经营支出后的净利润；"
                                   "日常收入、日常支出和银行收支不计算在内）"));
    m_period->setObjectName(QStringLiteral("RB_SeltimeTypeLR"));
    // Every kind but all time needs its value here.
    m_period->prompt()->setText(QStringLiteral("请选择(必填)"));
    m_query->setObjectName(QStringLiteral("btncxsz"));
    m_query->setToolTip(QStringLiteral("按以上输入的内容进行组合查询"));
    m_print->setObjectName(QStringLiteral("SBPrintZZSY"));
    m_excel->setObjectName(QStringLiteral("SBZZSYEXC"));
    // None of the buttons becomes the default button when it takes focus.
    for (QPushButton *b : {m_query, m_print, m_excel})
        b->setAutoDefault(false);
    m_grid->setObjectName(QStringLiteral("finalProfitGrid"));
    m_grid->setMultiSelect(false);
    // The grid is held between 80 and 100 pixels high, so the summary row does not take the page's
    // height.
    m_grid->setMinimumHeight(80);
    m_grid->setMaximumHeight(100);
    // One row of eleven numbers, each as wide as it needs (the grid fits its
    // columns); room left over goes to the last, and a narrow window scrolls
    // rather than cutting a number.
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    m_note->setObjectName(QStringLiteral("szsynote"));
    m_note->setText(QStringLiteral(
        ".累计收入=经营收入+销售出货+采购退货;累计支出=经营支出+采购进货+销售退货;最终收益=累计收入-累计支出. "));

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_period);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_query);
    buttons->addWidget(m_print);
    buttons->addWidget(m_excel);
    buttons->addStretch();
    controls->addLayout(buttons);
    controls->addStretch(1);
    // The box's layout is owned by the box; the outer layout has no margins, so the box fills the
    // panel.
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->addLayout(controls);
    // The eleven numbers under the controls, across the whole width.
    boxLayout->addWidget(m_grid);
    boxLayout->addWidget(m_note);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);

    // The lambda drops resetSearch's result, which the click cannot use.
    connect(m_query, &QPushButton::clicked, this, [this] { resetSearch(); });
    connect(m_print, &QPushButton::clicked, this, &FinalProfitPanel::printFinalProfit);
    connect(m_excel, &QPushButton::clicked, this, &FinalProfitPanel::exportFinalProfit);
}

void FinalProfitPanel::setUp()
{
    // The kind is prepared before the run, so the run reads the refreshed period values.
    m_period->prepareKind();
    run(true);
}

bool FinalProfitPanel::resetSearch()
{
    return run(false);
}

// quiet only silences the message boxes; a failed check or query still returns false.
bool FinalProfitPanel::run(bool quiet)
{
    QString message;
    // An invalid period returns before the grid is touched, so no statement is built from values
    // that did not pass the check.
    if (!checkPeriod(m_period->values(), &message)) {
        if (!quiet)
            Messages::get().box(message, QStringLiteral("提示"));
        return false;
    }
    const SqlCondition statement = FinalProfitQuery::build(m_period->values());
    try {
        m_grid->setQuery(statement.sql, statement.binds);
    } catch (const Sql::Error &e) {
        // The old summary must not stand beside a failed run.
        m_grid->setRows(FinalProfitQuery::fields(), {});
        if (!quiet)
            Messages::get().box(e.message(), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void FinalProfitPanel::exportFinalProfit()
{
    // Without a grid source there is nothing to write, and no file is created.
    if (!m_grid->source())
        return;
    WorkbookExport excel;
    excel.createFile();
    excel.setOpenWhenFinished(true);
    // The workbook carries one title line and opens once it is written.
    excel.titleLines = {QStringLiteral("最终收益")};
    excel.exportDataSet(*m_grid->source());
}

GridPrintOptions FinalProfitPanel::printOptions() const
{
    GridPrintOptions options;
    options.title = QStringLiteral("最终收益清单");
    // Today is read once, so the printed text and options.date hold the same day.
    const QDate today = Clock::get().today();
    options.textAfter = QStringLiteral("打印日期:") + today.toString(QStringLiteral("yyyy-MM-dd"));
    options.date = today;
    return options;
}

void FinalProfitPanel::printFinalProfit()
{
    m_grid->printPreview(printOptions());
}
