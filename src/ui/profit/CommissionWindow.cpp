/*
 * Computes each employee's commission for a chosen method, rate and period, and shows it in a grid
 * with period-prefixed titles and footers. Each show requested by the program loads three settings
 * from the Sys section into the controls and calls confirm(). confirm() checks the rate and
 * period, runs CommissionRun under a wait notice, rejects non-finite results, stores the settings
 * and fills the grid. Export and print take their title from the group box caption set by the last
 * successful compute.
 */
#include "CommissionWindow.h"
#include "ui_CommissionWindow.h"

#include "Clock.h"
#include "CommissionRun.h"
#include "DataGrid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "GridMemorySource.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "SqlError.h"
#include "WaitNoticeWindow.h"

#include <QButtonGroup>
#include <QShowEvent>
#include <QTableView>
#include <cmath>
#include <memory>
#include <optional>

namespace {
// Settings section and keys. The constructor also uses two of these key texts as object names for
// the period selector and the method group.
const QString kSys = QStringLiteral("Sys");
const QString kMethodKey = QStringLiteral("RBYGTC");
const QString kRateKey = QStringLiteral("EdYGTCBL");
const QString kPeriodKey = QStringLiteral("RBYGTCSJD");
const QString kDefaultRate = QStringLiteral("0.05");
constexpr int kDefaultPeriod = 1;
// Whole part with up to two decimals, used for the formatted sum columns and their footers.
const QString kFormat = QStringLiteral("#0.##");
}

CommissionWindow::CommissionWindow(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CommissionWindow)
    , m_period(new PeriodSelector(PeriodSite::Commission, this))
    , m_methods(new QButtonGroup(this))
    , m_keys(new FunctionKeyDispatcher(this))
{
    ui->setupUi(this);
    ui->periodHost->addWidget(m_period);
    m_period->setObjectName(QStringLiteral("RBYGTCSJD"));
    ui->methodGroup->setObjectName(QStringLiteral("RBYGTC"));
    // Button ids 0–4 follow this order and are the Method values that method() and setMethod()
    // cast. Reordering would change which method a stored number means.
    const QList<QRadioButton *> methods = {ui->bySalesOption, ui->byPaidOption, ui->byProfitOption, ui->byQuantityOption, ui->byRepaidOption};
    for (int i = 0; i < methods.size(); ++i)
        m_methods->addButton(methods[i], i);
    // Checking a button here means checkedId() is a real id, not -1, before the first
    // prepareOnShow.
    ui->bySalesOption->setChecked(true);

    // Choosing a method moves focus to the rate, and choosing a period kind moves it to the
    // compute button.
    connect(m_methods, &QButtonGroup::idClicked, this, [this] { ui->rateEdit->setFocus(); });
    connect(m_period, &PeriodSelector::kindChosen, this, [this] { ui->computeCommissionButton->setFocus(); });
    // The bool result of confirm is dropped; refusals have already shown their own message.
    connect(ui->computeCommissionButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(ui->exportButton, &QPushButton::clicked, this, &CommissionWindow::exportList);
    connect(ui->printButton, &QPushButton::clicked, this, &CommissionWindow::printList);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    bindKeys();
}

CommissionWindow::~CommissionWindow()
{
    delete ui;
}

void CommissionWindow::bindKeys()
{
    // Return and Enter both compute, including from the rate edit, since it is attached below.
    m_keys->bind(Qt::Key_Return, ui->computeCommissionButton);
    m_keys->bind(Qt::Key_Enter, ui->computeCommissionButton);
    m_keys->bind(Qt::Key_F8, ui->exportButton);
    m_keys->bind(Qt::Key_F9, ui->printButton);
    m_keys->bind(Qt::Key_Escape, ui->closeButton);
    m_keys->attach({ui->commissionGrid->view(), ui->computeCommissionButton, ui->exportButton, ui->printButton, ui->closeButton, ui->rateEdit});
    // The period selector's controls are attached one by one, as the selector provides them.
    for (QWidget *control : m_period->inputControls())
        m_keys->attach(control);
}

CommissionQuery::Method CommissionWindow::method() const
{
    // checkedId() is -1 when no button is checked; qMax turns that into 0, by sales amount.
    return CommissionQuery::Method(qMax(0, m_methods->checkedId()));
}

void CommissionWindow::setMethod(CommissionQuery::Method method)
{
    // An id with no button leaves the current choice unchanged.
    if (QAbstractButton *b = m_methods->button(int(method)))
        b->setChecked(true);
}

void CommissionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimized window is
    // restored. Only a show by the program reloads settings and recomputes, so restoring keeps
    // what the user typed.
    if (!event->spontaneous())
        prepareOnShow();
}

void CommissionWindow::prepareOnShow()
{
    const int stored = m_settings.readInt(kSys, kMethodKey, 0);
    // Out-of-range stored values fall back to the defaults: a stored method 7 becomes 0, and a
    // stored period kind 9 becomes 1.
    setMethod(CommissionQuery::Method(stored >= 0 && stored <= 4 ? stored : 0));
    ui->rateEdit->setText(m_settings.readString(kSys, kRateKey, kDefaultRate));
    const int kind = m_settings.readInt(kSys, kPeriodKey, kDefaultPeriod);
    m_period->setKind(PeriodKind(kind >= 0 && kind <= 4 ? kind : kDefaultPeriod));
    m_period->prepareKind();
    // Each opening computes at once from the stored settings.
    confirm();
}

bool CommissionWindow::confirm()
{
    // The rate is checked before anything is stored, so a bad rate never
    // reaches the settings and the next opening still computes.
    bool isNumber = false;
    const QString rateText = ui->rateEdit->text();
    // The trimmed text is parsed, but the untrimmed text is stored and quoted in the refusal. For
    // example, " 0.1 " computes with 0.1 and is stored as " 0.1 ".
    const double rate = rateText.trimmed().toDouble(&isNumber);
    const auto refuseRate = [this, &rateText] {
        Messages::get().box(QStringLiteral("'%1' 不是有效的提成比例").arg(rateText), QStringLiteral("提示"));
        ui->rateEdit->setFocus();
        return false;
    };
    // "inf" and "nan" convert for Qt but are no rate to store or multiply by.
    if (!isNumber || !std::isfinite(rate))
        return refuseRate();
    const auto storeSettings = [this, &rateText] {
        // A fresh install stores all three, also where they equal the defaults.
        if (!m_settings.exists()) {
            m_settings.writeInt(kSys, kMethodKey, int(method()));
            m_settings.writeString(kSys, kRateKey, rateText);
            m_settings.writeInt(kSys, kPeriodKey, int(m_period->kind()));
        } else {
            // Each value is passed together with its default. Only changed values are written, per
            // the rule in the class comment.
            m_settings.writeIfChanged(kSys, kMethodKey, int(method()), 0);
            m_settings.writeIfChanged(kSys, kRateKey, rateText, kDefaultRate);
            m_settings.writeIfChanged(kSys, kPeriodKey, int(m_period->kind()), kDefaultPeriod);
        }
    };

    // A failed period check still stores method, rate and period, but computes nothing and keeps
    // the previous table.
    if (!m_period->check()) {
        storeSettings();
        return false;
    }
    DataGrid *g = ui->commissionGrid;
    std::unique_ptr<GridMemorySource> rows;
    // The error is only captured inside the notice's scope. The message box opens after the notice
    // has closed.
    std::optional<QString> failure;
    {
        // A long period reads up to every sale: the notice says so meanwhile.
        WaitNotice notice(this);
        try {
            // The rows are read whole (an employee each), so the run's table
            // may go with the run.
            const CommissionRun run(method(), rate, m_period->values());
            rows = GridMemorySource::read(run.statement());
        } catch (const Sql::Error &e) {
            failure = e.message();
        }
    }
    // A query error stores the settings and reports; the grid keeps its previous rows.
    if (failure) {
        storeSettings();
        Messages::get().box(*failure, QStringLiteral("提示"));
        return false;
    }
    // A finite rate can still take a commission past every number (1e308):
    // refused like a rate that is no number, the table kept as it was.
    if (!CommissionQuery::commissionsFinite(*rows))
        return refuseRate();
    storeSettings();
    // The grid takes ownership of the rows.
    g->setSource(std::move(rows));

    const QString caption = m_period->caption();
    ui->commissionGroup->setTitle(caption + QStringLiteral("员工销售业绩提成表"));
    for (const QString &field : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                                QStringLiteral("已付金额合计"), QStringLiteral("还款金额")})
        g->setColumnTitle(g->columnOf(field), caption + field);
    g->setColumnTitle(g->columnOf(QStringLiteral("员工利润")), caption + QStringLiteral("员工业绩(利润)"));
    // The commission column's title names the chosen method through CommissionQuery::titleWord.
    g->setColumnTitle(g->columnOf(QStringLiteral("提成金额")),
                      caption + CommissionQuery::titleWord(method()) + QStringLiteral("提成金额"));
    // Footers, formats and the sort marker are set only when there are rows. 还款金额 gets an
    // unformatted sum.
    if (g->rowCount() > 0) {
        g->setFooterText(g->columnOf(QStringLiteral("员工")), QStringLiteral("合计"));
        for (const QString &field : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                                    QStringLiteral("已付金额合计"), QStringLiteral("员工利润")}) {
            g->setFooterSum(g->columnOf(field), kFormat, Qt::AlignLeft);
            g->setDisplayFormat(g->columnOf(field), kFormat);
        }
        g->setFooterSum(g->columnOf(QStringLiteral("还款金额")), {}, Qt::AlignLeft);
        g->setSortMarker(g->columnOf(QStringLiteral("已付金额合计")), GridSortMarker::Descending);
    }
    // Fitting comes after the titles change, so widths cover the new titles too.
    fitColumnsToTexts(*g);
    return true;
}

GridPrintOptions CommissionWindow::printOptions() const
{
    GridPrintOptions o;
    o.title = ui->commissionGroup->title();
    // The print date comes from Clock, formatted yyyy-MM-dd.
    o.textAfter = QStringLiteral("打印日期:") + Clock::get().today().toString(QStringLiteral("yyyy-MM-dd"));
    return o;
}

void CommissionWindow::exportList()
{
    // The workbook title is the caption from the last successful compute.
    exportGridToWorkbook(*ui->commissionGrid, {ui->commissionGroup->title()});
}

void CommissionWindow::printList()
{
    ui->commissionGrid->printPreview(printOptions());
}
