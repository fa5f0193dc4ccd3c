#pragma once
#include <QString>

class QWidget;

// What a person does with a window in a test: shows it and waits until it is
// the active window, so focus moves are real.
bool showActive(QWidget *window);

// Types text into the widget as the keyboard would: printable ASCII as key
// clicks, any other character as a key press carrying that text.
void typeText(QWidget *widget, const QString &text);
