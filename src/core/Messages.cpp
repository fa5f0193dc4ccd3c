#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
Messages *g_installed = nullptr;
}

Messages &Messages::get()
{
    static BoxMessages boxes;
    return g_installed ? *g_installed : boxes;
}

void Messages::install(Messages *messages)
{
    g_installed = messages;
}

void BoxMessages::box(const QString &text, const QString &caption)
{
    QMessageBox::information(QApplication::activeWindow(), caption, text);
}

bool BoxMessages::question(const QString &text, const QString &caption)
{
    return QMessageBox::question(QApplication::activeWindow(), caption, text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void BoxMessages::dialog(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}
