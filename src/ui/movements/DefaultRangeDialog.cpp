#include "DefaultRangeDialog.h"
#include "ui_DefaultRangeDialog.h"

#include "RecordRange.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QButtonGroup>
#include <QShowEvent>

namespace {
const QString kSys = QStringLiteral("Sys");
}

DefaultRangeDialog::DefaultRangeDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DefaultRangeDialog)
    , m_ranges(new QButtonGroup(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Each choice's id is its range's stored number: a stored number the
    // dialog does not offer (last month, last year, one out of range) shows
    // no choice and is kept.
    using RecordRange::Range;
    m_ranges->addButton(ui->allRecordsOption, RecordRange::toStored(Range::All));
    m_ranges->addButton(ui->todayOption, RecordRange::toStored(Range::Today));
    m_ranges->addButton(ui->thisMonthOption, RecordRange::toStored(Range::ThisMonth));
    m_ranges->addButton(ui->thisYearOption, RecordRange::toStored(Range::ThisYear));
    connect(ui->okButton, &QPushButton::clicked, this, &DefaultRangeDialog::confirm);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DefaultRangeDialog::cancelWindow);
}

DefaultRangeDialog::~DefaultRangeDialog()
{
    delete ui;
}

QString DefaultRangeDialog::settingsKey() const
{
    return QString::fromLatin1(side == Side::Purchases ? SettingsKeys::kPurchaseRange : SettingsKeys::kSalesRange);
}

int DefaultRangeDialog::selectedRange() const
{
    return m_ranges->checkedId();
}

void DefaultRangeDialog::selectRange(int range)
{
    if (QAbstractButton *button = m_ranges->button(range)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot clear its choice while it is exclusive.
    m_ranges->setExclusive(false);
    for (QAbstractButton *button : m_ranges->buttons())
        button->setChecked(false);
    m_ranges->setExclusive(true);
}

void DefaultRangeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        prepareOnShow();
}

void DefaultRangeDialog::prepareOnShow()
{
    const int stored = SettingsFile().readInt(kSys, settingsKey(), 0);
    // Last month and last year (4, 5) are kept but not offered; anything else
    // outside the known ranges is read as "all", as the lists read it.
    selectRange(stored >= 0 && stored <= 5 ? stored : 0);
}

void DefaultRangeDialog::confirm()
{
    const int range = selectedRange();
    if (range >= 0)
        SettingsFile().writeIfChanged(kSys, settingsKey(), range, 0);
    accept();
}

void DefaultRangeDialog::cancelWindow()
{
    reject();
}

bool runDefaultRangeDialog(QWidget *parent, Side side)
{
    DefaultRangeDialog dialog(parent);
    dialog.side = side;
    return dialog.exec() == QDialog::Accepted;
}
