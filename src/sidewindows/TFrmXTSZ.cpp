#include "TFrmXTSZ.h"
#include "ui_TFrmXTSZ.h"

#include "Desktop.h"
#include "SettingsFile.h"

#include <QButtonGroup>
#include <QShowEvent>

namespace {
const QString kSys = QStringLiteral("Sys");
const QString kKey = QStringLiteral("RBKJZDYXSOFT");
}

TFrmXTSZ::TFrmXTSZ(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmXTSZ)
    , m_choices(new QButtonGroup(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_choices->addButton(ui->RBKJZDYXSOFT_0, 0);
    m_choices->addButton(ui->RBKJZDYXSOFT_1, 1);
    connect(ui->Btsure, &QPushButton::clicked, this, &TFrmXTSZ::BtsureClick);
    connect(ui->Btclose, &QPushButton::clicked, this, &TFrmXTSZ::BtcloseClick);
}

TFrmXTSZ::~TFrmXTSZ()
{
    delete ui;
}

int TFrmXTSZ::selectedChoice() const
{
    return m_choices->checkedId();
}

void TFrmXTSZ::selectChoice(int choice)
{
    m_choices->button(choice == 1 ? 1 : 0)->setChecked(true);
}

void TFrmXTSZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmXTSZ::FormShow()
{
    // Only 1 turns the start off; any other stored value reads as the default.
    selectChoice(SettingsFile().readInt(kSys, kKey, 0));
}

void TFrmXTSZ::BtsureClick()
{
    const int choice = selectedChoice() == 1 ? 1 : 0;
    SettingsFile().writeIfChanged(kSys, kKey, choice, 0);
    // An entry that cannot be written or removed is passed over in silence:
    // the setting itself is kept all the same.
    Desktop &desktop = Desktop::get();
    if (choice == 0)
        desktop.setAutostart(true);
    else if (desktop.autostartEnabled())
        desktop.setAutostart(false);
    accept();
}

void TFrmXTSZ::BtcloseClick()
{
    reject();
}

void showSystemSettings(QWidget *parent)
{
    TFrmXTSZ dialog(parent);
    dialog.exec();
}
