#include "WidgetMessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

int run(QMessageBox::Icon icon, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    WidgetMessages::fitCaption(box);
    return box.exec();
}

}

int WidgetMessages::captionWidth(const QMessageBox &box)
{
    const QFontMetrics metrics(box.font());
    // A title bar holds the window icon and up to three buttons, each about
    // two lines wide, and margins on both sides.
    return metrics.horizontalAdvance(box.windowTitle()) + 10 * metrics.height();
}

void WidgetMessages::fitCaption(QMessageBox &box)
{
    // QMessageBox sizes itself from its layout's minimum width when shown, so
    // the minimum goes into the layout: a row of that width under the rest.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(captionWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

void WidgetMessages::box(const QString &text, const QString &caption)
{
    run(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool WidgetMessages::question(const QString &text, const QString &caption)
{
    return run(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void WidgetMessages::dialog(const QString &text)
{
    run(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QMessageBox::NoButton);
}
