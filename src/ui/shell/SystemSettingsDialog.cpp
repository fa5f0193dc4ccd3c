/*
 * Shows and stores whether the program starts with the desktop session. Two radio buttons form a
 * group with ids 0 and 1. The choice is loaded from the Sys section of the settings file on each
 * program-made show, and on OK it is written back and carried out through Desktop's autostart
 * entry.
 */
#include "SystemSettingsDialog.h"
#include "ui_SystemSettingsDialog.h"

#include "Desktop.h"
#include "SettingsFile.h"

#include <QButtonGroup>
#include <QShowEvent>

namespace {
const QString kSys = QStringLiteral("Sys");
const QString kKey = QStringLiteral("RBKJZDYXSOFT");
}

SystemSettingsDialog::SystemSettingsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SystemSettingsDialog)
    , m_choices(new QButtonGroup(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_choices->addButton(ui->autostartOption, 0);
    m_choices->addButton(ui->noAutostartOption, 1);
    connect(ui->okButton, &QPushButton::clicked, this, &SystemSettingsDialog::confirm);
    connect(ui->cancelButton, &QPushButton::clicked, this, &SystemSettingsDialog::cancelWindow);
}

SystemSettingsDialog::~SystemSettingsDialog()
{
    delete ui;
}

int SystemSettingsDialog::selectedChoice() const
{
    return m_choices->checkedId();
}

void SystemSettingsDialog::selectChoice(int choice)
{
    // Any value other than 1 checks button 0, so a stored 7 shows the first option, and one button
    // is always checked.
    m_choices->button(choice == 1 ? 1 : 0)->setChecked(true);
}

void SystemSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the dialog, keeps the current pick
    // even if it is unsaved.
    if (!event->spontaneous())
        prepareOnShow();
}

void SystemSettingsDialog::prepareOnShow()
{
    // Only 1 turns the start off; any other stored value reads as the default.
    selectChoice(SettingsFile().readInt(kSys, kKey, 0));
}

void SystemSettingsDialog::confirm()
{
    // checkedId gives -1 when nothing is checked, and that is stored as 0.
    const int choice = selectedChoice() == 1 ? 1 : 0;
    SettingsFile().writeIfChanged(kSys, kKey, choice, 0);
    // An entry that cannot be written or removed is passed over in silence:
    // the setting itself is kept all the same.
    Desktop &desktop = Desktop::get();
    // Choice 0 turns autostart on at every OK, while choice 1 removes it only when it is on.
    if (choice == 0)
        desktop.setAutostart(true);
    else if (desktop.autostartEnabled())
        desktop.setAutostart(false);
    accept();
}

void SystemSettingsDialog::cancelWindow()
{
    reject();
}

void showSystemSettings(QWidget *parent)
{
    SystemSettingsDialog dialog(parent);
    dialog.exec();
}
