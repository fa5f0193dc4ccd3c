#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a person would miss on the screen: controls of window (shown, enabled)
// that lie partly off the screen, are cut by a widget around them, are
// squeezed below the size their text needs, or lie over another control. One
// line per fault, naming the control.
QStringList screenFaults(QWidget *window, const QRect &screen);
