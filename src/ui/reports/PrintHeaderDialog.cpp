/*
 * A dialog that edits the company name, phone and address shown on the print header. Each showing
 * reloads the three values from SettingsFile and centres the dialog on its screen. accept writes
 * the texts back before closing; cancel only closes, so nothing typed there is stored.
 */
#include "PrintHeaderDialog.h"
#include "ui_PrintHeaderDialog.h"

#include "ReportHeader.h"
#include "SettingsFile.h"

#include <QGuiApplication>
#include <QScreen>

PrintHeaderDialog::PrintHeaderDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::PrintHeaderDialog>())
{
    m_form->setupUi(this);
    connect(m_form->okButton, &QPushButton::clicked, this, &PrintHeaderDialog::accept);
    connect(m_form->cancelButton, &QPushButton::clicked, this, &PrintHeaderDialog::reject);
}

PrintHeaderDialog::~PrintHeaderDialog() = default;

void PrintHeaderDialog::loadStoredValues()
{
    const PrintHeader stored = PrintHeaderSettings::read(SettingsFile());
    m_form->companyNameEdit->setText(stored.companyName);
    m_form->phoneEdit->setText(stored.phone);
    m_form->addressEdit->setText(stored.address);
}

void PrintHeaderDialog::showEvent(QShowEvent *event)
{
    loadStoredValues();
    // screen() can be null, and then the dialog keeps its position; it is centred before the base
    // showEvent runs.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void PrintHeaderDialog::accept()
{
    // A fresh settings object is used for each save.
    SettingsFile settings;
    PrintHeaderSettings::store(settings, {m_form->companyNameEdit->text(), m_form->phoneEdit->text(),
                                          m_form->addressEdit->text()});
    QDialog::accept();
}
