/*
 * Builds a per-employee commission table for a chosen period. A button group picks one of five
 * methods (ids 0 to 4), a line edit holds the rate, and a PeriodSelector supplies the period. Each
 * show the program requests runs FormShow, which loads the three settings into the controls and
 * then calls BtsureClick. BtsureClick checks the rate, stores the settings, runs the
 * CommissionQuery statement into the DBYGTC grid, and titles the box, columns and footers with the
 * period's caption. Export and print both take their caption from that box title, so they carry
 * whatever the last compute that got past the query set.
 */
#include "TFrmYGTC.h"
#include "ui_TFrmYGTC.h"

#include "Clock.h"
#include "Grid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "Sql.h"

#include <QButtonGroup>
#include <QShowEvent>
#include <QTableView>

namespace {
// Settings section and its three keys. Two of the key strings are also the object names given to
// the period selector and the method group.
const QString kSys = QStringLiteral("Sys");
const QString kMethodKey = QStringLiteral("RBYGTC");
const QString kRateKey = QStringLiteral("EdYGTCBL");
const QString kPeriodKey = QStringLiteral("RBYGTCSJD");
// Defaults used when a key is absent, and passed to writeIfChanged. kDefaultPeriod has to stay
// inside 0 to 4, because FormShow falls back to it for any stored kind outside that range.
const QString kDefaultRate = QStringLiteral("0.05");
constexpr int kDefaultPeriod = 1;
// Shared format for the summed amount columns, used for both cells and footers.
const QString kFormat = QStringLiteral("#0.##");
}

TFrmYGTC::TFrmYGTC(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmYGTC)
    , m_period(new PeriodSelector(PeriodSite::Commission, this))
    , m_methods(new QButtonGroup(this))
    , m_keys(new FunctionKeyDispatcher(this))
{
    ui->setupUi(this);
    // The selector is built in the initializer list, so it can only be placed into the host layout
    // here, after setupUi has created that layout.
    ui->periodHost->addWidget(m_period);
    m_period->setObjectName(QStringLiteral("RBYGTCSJD"));
    ui->methodGroup->setObjectName(QStringLiteral("RBYGTC"));
    // Button ids follow the order of this list, 0 to 4, and are cast straight to
    // CommissionQuery::Method. This order is therefore the method numbering stored under RBYGTC.
    const QList<QRadioButton *> methods = {ui->method0, ui->method1, ui->method2, ui->method3, ui->method4};
    for (int i = 0; i < methods.size(); ++i)
        m_methods->addButton(methods[i], i);
    // Checking a default button keeps checkedId from being -1 before any settings are read.
    ui->method0->setChecked(true);

    // Focus walks the form: picking a method moves to the rate, and choosing a period kind moves
    // to the compute button.
    connect(m_methods, &QButtonGroup::idClicked, this, [this] { ui->EdYGTCBL->setFocus(); });
    connect(m_period, &PeriodSelector::kindChosen, this, [this] { ui->BTCSTC->setFocus(); });
    // The lambda drops BtsureClick's bool result, which the click has no use for.
    connect(ui->BTCSTC, &QPushButton::clicked, this, [this] { BtsureClick(); });
    connect(ui->EXCYGlr, &QPushButton::clicked, this, &TFrmYGTC::EXCYGlrClick);
    connect(ui->BTPrintYGLR, &QPushButton::clicked, this, &TFrmYGTC::BTPrintYGLRClick);
    // Closing only rejects, so nothing is stored on the way out.
    connect(ui->spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    bindKeys();
}

TFrmYGTC::~TFrmYGTC()
{
    delete ui;
}

void TFrmYGTC::bindKeys()
{
    // Both Return and the keypad Enter compute.
    m_keys->bind(Qt::Key_Return, ui->BTCSTC);
    m_keys->bind(Qt::Key_Enter, ui->BTCSTC);
    m_keys->bind(Qt::Key_F8, ui->EXCYGlr);
    m_keys->bind(Qt::Key_F9, ui->BTPrintYGLR);
    m_keys->bind(Qt::Key_Escape, ui->spSkinButton2);
    m_keys->attach({ui->DBYGTC->view(), ui->BTCSTC, ui->EXCYGlr, ui->BTPrintYGLR, ui->spSkinButton2, ui->EdYGTCBL});
    // The selector builds its own input controls and hands them out only through inputControls, so
    // they are attached one by one.
    for (QWidget *control : m_period->inputControls())
        m_keys->attach(control);
}

CommissionQuery::Method TFrmYGTC::method() const
{
    // checkedId is -1 when no button is checked, and qMax turns that into method 0.
    return CommissionQuery::Method(qMax(0, m_methods->checkedId()));
}

void TFrmYGTC::setMethod(CommissionQuery::Method method)
{
    // button() gives null for an id outside the group, so an unknown method leaves the current
    // choice as it is.
    if (QAbstractButton *b = m_methods->button(int(method)))
        b->setChecked(true);
}

void TFrmYGTC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only a show the program requests reloads the settings and recomputes.
    if (!event->spontaneous())
        FormShow();
}

void TFrmYGTC::FormShow()
{
    const int stored = m_settings.readInt(kSys, kMethodKey, 0);
    // A stored value outside 0 to 4 falls back to method 0. For example, a stored 7 selects the
    // first button.
    setMethod(CommissionQuery::Method(stored >= 0 && stored <= 4 ? stored : 0));
    ui->EdYGTCBL->setText(m_settings.readString(kSys, kRateKey, kDefaultRate));
    const int kind = m_settings.readInt(kSys, kPeriodKey, kDefaultPeriod);
    // The same guard applies to the period kind, which falls back to kDefaultPeriod (1).
    m_period->setKind(PeriodKind(kind >= 0 && kind <= 4 ? kind : kDefaultPeriod));
    m_period->prepareKind();
    // Computes at once with the loaded values. The result is ignored, so a bad stored rate only
    // shows the message and leaves the grid as it was.
    BtsureClick();
}

bool TFrmYGTC::BtsureClick()
{
    // The rate is checked before anything is stored, so a bad rate never
    // reaches the settings and the next opening still computes.
    bool isNumber = false;
    const QString rateText = ui->EdYGTCBL->text();
    // The trimmed text is parsed, but the untrimmed text is what gets stored. For example, " 0.1 "
    // computes with 0.1 and is saved with its spaces.
    const double rate = rateText.trimmed().toDouble(&isNumber);
    if (!isNumber) {
        Messages::get().box(QStringLiteral("'%1' 不是有效的提成比例").arg(rateText), QStringLiteral("提示"));
        ui->EdYGTCBL->setFocus();
        return false;
    }
    // A fresh install stores all three, also where they equal the defaults.
    if (!m_settings.exists()) {
        m_settings.writeInt(kSys, kMethodKey, int(method()));
        m_settings.writeString(kSys, kRateKey, rateText);
        m_settings.writeInt(kSys, kPeriodKey, int(m_period->kind()));
    } else {
        m_settings.writeIfChanged(kSys, kMethodKey, int(method()), 0);
        m_settings.writeIfChanged(kSys, kRateKey, rateText, kDefaultRate);
        m_settings.writeIfChanged(kSys, kPeriodKey, int(m_period->kind()), kDefaultPeriod);
    }

    // The settings are already written when the period check refuses, so the method, rate and
    // period kind are kept even though no table is produced.
    if (!m_period->check())
        return false;
    // The statement gets the parsed double, not the stored text.
    const SqlCondition statement = CommissionQuery::build(method(), rate, m_period->values());
    DataGrid *g = ui->DBYGTC;
    try {
        // A failing statement shows its message and returns before any title is touched, so the
        // captions and footers from the previous result stay.
        g->setQuery(statement.sql, statement.binds, QString());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return false;
    }

    // Every title below is the period caption followed by a fixed word. With caption C, the box
    // reads C followed by 员工销售业绩提成表.
    const QString caption = m_period->caption();
    ui->GBTCB->setTitle(caption + QStringLiteral("员工销售业绩提成表"));
    for (const QString &field : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                                QStringLiteral("已付金额合计"), QStringLiteral("还款金额")})
        g->setColumnTitle(g->columnOf(field), caption + field);
    g->setColumnTitle(g->columnOf(QStringLiteral("员工利润")), caption + QStringLiteral("员工业绩(利润)"));
    // The commission column's title also names the method, through CommissionQuery::titleWord.
    g->setColumnTitle(g->columnOf(QStringLiteral("提成金额")),
                      caption + CommissionQuery::titleWord(method()) + QStringLiteral("提成金额"));
    // Footers and formats are set here only when the query returned rows. An empty result gets its
    // titles but no 合计 line from this code.
    if (g->rowCount() > 0) {
        g->setFooterText(g->columnOf(QStringLiteral("员工")), QStringLiteral("合计"));
        for (const QString &field : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"),
                                    QStringLiteral("已付金额合计"), QStringLiteral("员工利润")}) {
            // The four totals use kFormat for both their footer sum and their cells.
            g->setFooterSum(g->columnOf(field), kFormat, Qt::AlignLeft);
            g->setDisplayFormat(g->columnOf(field), kFormat);
        }
        // Repayments are summed with an empty format, and their cells keep the grid's own display
        // format.
        g->setFooterSum(g->columnOf(QStringLiteral("还款金额")), {}, Qt::AlignLeft);
        g->setSortMarker(g->columnOf(QStringLiteral("已付金额合计")), GridSortMarker::Descending);
    }
    // Column widths are refitted after the titles change, for empty tables too.
    fitColumnsToTexts(*g);
    return true;
}

GridPrintOptions TFrmYGTC::printOptions() const
{
    GridPrintOptions o;
    o.title = ui->GBTCB->title();
    // The print date comes from the Clock service, formatted yyyy-MM-dd.
    o.textAfter = QStringLiteral("打印日期:") + Clock::get().today().toString(QStringLiteral("yyyy-MM-dd"));
    return o;
}

void TFrmYGTC::EXCYGlrClick()
{
    // The box title is the only caption line passed to the workbook.
    exportGridToWorkbook(*ui->DBYGTC, {ui->GBTCB->title()});
}

void TFrmYGTC::BTPrintYGLRClick()
{
    ui->DBYGTC->printPreview(printOptions());
}
