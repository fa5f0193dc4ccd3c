#pragma once
#include "Messages.h"

class QMessageBox;

// The message boxes: modal QMessageBox over the active window, each at least
// wide enough for the window manager to show its caption in full (a short
// text would otherwise give a box whose title bar cuts "提示" off).
class WidgetMessages : public Messages
{
public:
    void box(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    void dialog(const QString &text) override;

    // The width a box needs for its caption: the caption's text in the box's
    // font plus room for the title bar's icon and buttons.
    static int captionWidth(const QMessageBox &box);
    // Keeps the box at least captionWidth() wide.
    static void fitCaption(QMessageBox &box);
};
