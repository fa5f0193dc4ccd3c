/*
 * Shows the program's full title in the about dialog with the version label hidden; showAboutBox
 * runs a stack-owned instance modally.
 */
#include "TFrmabout.h"
#include "ui_TFrmabout.h"

TFrmabout::TFrmabout(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmabout)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("Omnikavanto(进出货库存管理)"));
}

TFrmabout::~TFrmabout()
{
    delete ui;
}

void TFrmabout::setTitle(const QString &fullTitle)
{
    ui->Labrjmc->setText(fullTitle);
    // The version label is emptied and hidden on every call, so only the title shows.
    ui->Labbbh->clear();
    ui->Labbbh->hide();
}

void showAboutBox(QWidget *parent, const QString &fullTitle)
{
    TFrmabout about(parent);
    about.setTitle(fullTitle);
    about.exec();
}
