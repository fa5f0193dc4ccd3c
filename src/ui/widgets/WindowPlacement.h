#pragma once

class QWidget;

namespace WindowPlacement {

// Before a window is shown: makes it no larger than the free part of the
// screen it will open on (the screen of over, else its own) and centres it
// there, so a window laid out for a wide screen opens whole on a 1024x768 one.
// A window that fits keeps its size.
void fitOnScreen(QWidget *window, const QWidget *over = nullptr);

}
