/*
 * Picks which date range a record list should start with and keeps that choice as an integer under
 * [Sys] in the settings file. PurchaseWindow chooses which of two keys is used, so it must be set
 * before the dialog is shown or confirmed. Four exclusive radio buttons carry the ids 0 to 3. A
 * programmatic show reads the stored value and checks the matching button, and OK writes the
 * checked id back. runDefaultRangeDialog sets the flag, runs the dialog modally and tells whether
 * it was confirmed.
 */
#include "TFrmJMCSSZ.h"
#include "ui_TFrmJMCSSZ.h"

#include "SettingsFile.h"

#include <QButtonGroup>
#include <QShowEvent>

namespace {
const QString kSys = QStringLiteral("Sys");
}

TFrmJMCSSZ::TFrmJMCSSZ(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmJMCSSZ)
    , m_ranges(new QButtonGroup(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The button ids are the stored values themselves, so checkedId can be written without any
    // mapping.
    m_ranges->addButton(ui->GPCSJL_0, 0);
    m_ranges->addButton(ui->GPCSJL_1, 1);
    m_ranges->addButton(ui->GPCSJL_2, 2);
    m_ranges->addButton(ui->GPCSJL_3, 3);
    connect(ui->spSkinButton5, &QPushButton::clicked, this, &TFrmJMCSSZ::spSkinButton5Click);
    connect(ui->spSkinButton11, &QPushButton::clicked, this, &TFrmJMCSSZ::spSkinButton11Click);
}

TFrmJMCSSZ::~TFrmJMCSSZ()
{
    delete ui;
}

QString TFrmJMCSSZ::settingsKey() const
{
    return PurchaseWindow ? QStringLiteral("CGJHJL") : QStringLiteral("XSCHJL");
}

int TFrmJMCSSZ::selectedRange() const
{
    // Gives -1 when no button is checked.
    return m_ranges->checkedId();
}

void TFrmJMCSSZ::selectRange(int range)
{
    // Values 4 and 5 have no button. For them every button is unchecked, so the dialog shows no
    // choice instead of a wrong one.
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

void TFrmJMCSSZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, as when the window is restored, do not reload, so a choice made but
    // not yet confirmed survives.
    if (!event->spontaneous())
        FormShow();
}

void TFrmJMCSSZ::FormShow()
{
    const int stored = SettingsFile().readInt(kSys, settingsKey(), 0);
    // Last month and last year (4, 5) are kept but not offered; anything else
    // outside the known ranges is read as "all", as the lists read it.
    selectRange(stored >= 0 && stored <= 5 ? stored : 0);
}

void TFrmJMCSSZ::spSkinButton5Click()
{
    const int range = selectedRange();
    // With nothing checked, for example after a stored 4 that was left alone, nothing is written
    // and the stored value stays.
    if (range >= 0)
        SettingsFile().writeIfChanged(kSys, settingsKey(), range, 0);
    accept();
}

void TFrmJMCSSZ::spSkinButton11Click()
{
    reject();
}

bool runDefaultRangeDialog(QWidget *parent, bool purchaseWindow)
{
    // The dialog lives on the stack for one exec. The flag is set before exec, so the show reads
    // the right key.
    TFrmJMCSSZ dialog(parent);
    dialog.PurchaseWindow = purchaseWindow;
    return dialog.exec() == QDialog::Accepted;
}
