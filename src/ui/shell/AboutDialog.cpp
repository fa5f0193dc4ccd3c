/*
 * Shows the given title in the about box and keeps the version label empty and hidden.
 */
#include "AboutDialog.h"
#include "ui_AboutDialog.h"

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    // Leaves only a title and a close button, so there is no context-help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("Omnikavanto(进出货库存管理)"));
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

void AboutDialog::setTitle(const QString &fullTitle)
{
    ui->labrjmcLabel->setText(fullTitle);
    ui->labbbhLabel->clear();
    ui->labbbhLabel->hide();
}

void showAboutBox(QWidget *parent, const QString &fullTitle)
{
    AboutDialog about(parent);
    about.setTitle(fullTitle);
    about.exec();
}
