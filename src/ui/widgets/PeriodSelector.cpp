#include "PeriodSelector.h"
#include "ui_PeriodSelector.h"

#include "Clock.h"
#include "FlowLayout.h"
#include "Messages.h"
#include "SqlError.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <algorithm>

PeriodSelector::PeriodSelector(PeriodSite site, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PeriodSelector)
    , m_site(site)
    , m_kinds(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The five kinds, and the dates after the prompt, go on in a further
    // line where the panel is narrow.
    FlowLayout::wrap(ui->kindRow);
    FlowLayout::wrap(ui->valueRow);
    const PeriodSiteInfo info = periodSite(site);
    const QStringList items = periodKindItems(info.commissionCaptions);
    const QList<QRadioButton *> buttons = {ui->kindDay, ui->kindMonth, ui->kindYear, ui->kindRange, ui->kindAll};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setText(items.at(i));
        m_kinds->addButton(buttons[i], i);
    }
    ui->prompt->setText(periodPrompt(info.requiredPrompt));

    const QDate today = Clock::get().today();
    ui->dayEdit->setDate(today);
    ui->fromEdit->setDate(today);
    ui->toEdit->setDate(today);

    m_kinds->button(int(info.initialKind))->setChecked(true);
    showControls(info.initialKind);
    // Only a change of kind prepares the controls, whether by a click or by code.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            prepare(PeriodKind(id));
    });
}

PeriodSelector::~PeriodSelector()
{
    delete ui;
}

PeriodKind PeriodSelector::kind() const
{
    return PeriodKind(m_kinds->checkedId());
}

void PeriodSelector::setKind(PeriodKind kind)
{
    if (QAbstractButton *b = m_kinds->button(int(kind)))
        b->setChecked(true);
}

PeriodValues PeriodSelector::values() const
{
    PeriodValues v;
    v.kind = kind();
    v.day = ui->dayEdit->date();
    v.monthOrYear = ui->monthOrYearCombo->currentText();
    v.yearOfMonth = ui->yearCombo->currentText();
    v.from = ui->fromEdit->date();
    v.to = ui->toEdit->date();
    return v;
}

bool PeriodSelector::check() const
{
    QString message;
    if (checkPeriod(values(), &message))
        return true;
    Messages::get().box(message, QStringLiteral("提示"));
    return false;
}

SqlCondition PeriodSelector::condition(const QString &column) const
{
    return PeriodCondition(values(), column);
}

QString PeriodSelector::caption() const
{
    return captionOfPeriod(values());
}

void PeriodSelector::loadYearChoices(QComboBox *combo, YearChoices::Source source)
{
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    try {
        combo->addItems(YearChoices::years(source));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    combo->setEditText(text);
}

void PeriodSelector::prepare(PeriodKind kind)
{
    const PeriodSiteInfo info = periodSite(m_site);
    const PeriodValues v = preparePeriod(kind, values(), Clock::get().now());
    switch (kind) {
    case PeriodKind::Day:
        ui->dayEdit->setDate(v.day);
        break;
    case PeriodKind::Month: {
        ui->monthOrYearCombo->clear();
        for (int m = 1; m <= 12; ++m)
            ui->monthOrYearCombo->addItem(QString::number(m));
        ui->monthOrYearCombo->setEditText(v.monthOrYear);
        ui->yearCombo->setEditText(v.yearOfMonth);
        loadYearChoices(ui->yearCombo, info.monthKindYears);
        break;
    }
    case PeriodKind::Year:
        ui->monthOrYearCombo->setEditText(v.monthOrYear);
        loadYearChoices(ui->monthOrYearCombo, info.yearKindYears);
        break;
    case PeriodKind::Range:
        ui->fromEdit->setDate(v.from);
        break;
    case PeriodKind::All:
        break;
    }
    showControls(kind);
    emit kindChosen(kind);
}

void PeriodSelector::showControls(PeriodKind kind)
{
    const PeriodControls c = periodControls(kind);
    // The row of values is as tall as its tallest control whichever are
    // shown, also when 所有时间 shows none: the selector keeps its height, and
    // the kind buttons do not move in a panel that centres it. Measured here,
    // as the style may change the controls' sizes until they are shown.
    int rowHeight = 0;
    for (QWidget *control : {static_cast<QWidget *>(ui->prompt), static_cast<QWidget *>(ui->dayEdit),
                             static_cast<QWidget *>(ui->monthOrYearCombo), ui->yearPanel, ui->rangePanel}) {
        control->ensurePolished();
        rowHeight = std::max(rowHeight, control->sizeHint().height());
    }
    if (ui->valueSpacer->sizeHint().height() != rowHeight) {
        ui->valueSpacer->changeSize(0, rowHeight, QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui->outerLayout->invalidate(); // the row itself is a flow now
    }
    // A row of nothing but a spacer counts as empty and loses its spacing:
    // with 所有时间 the prompt keeps its place, unseen.
    QSizePolicy promptPolicy = ui->prompt->sizePolicy();
    promptPolicy.setRetainSizeWhenHidden(kind == PeriodKind::All);
    ui->prompt->setSizePolicy(promptPolicy);
    ui->prompt->setVisible(c.prompt);
    ui->dayEdit->setVisible(c.day);
    ui->monthOrYearCombo->setVisible(c.combo);
    ui->yearPanel->setVisible(c.yearPanel);
    ui->rangePanel->setVisible(c.range);
}

QDateEdit *PeriodSelector::dayEdit() const { return ui->dayEdit; }
QComboBox *PeriodSelector::monthOrYearCombo() const { return ui->monthOrYearCombo; }
QComboBox *PeriodSelector::yearCombo() const { return ui->yearCombo; }
QDateEdit *PeriodSelector::fromEdit() const { return ui->fromEdit; }
QDateEdit *PeriodSelector::toEdit() const { return ui->toEdit; }
QLabel *PeriodSelector::prompt() const { return ui->prompt; }

QList<QWidget *> PeriodSelector::inputControls() const
{
    return {ui->dayEdit, ui->monthOrYearCombo, ui->yearCombo, ui->fromEdit, ui->toEdit};
}
