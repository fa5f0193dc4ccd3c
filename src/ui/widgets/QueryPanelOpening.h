#pragma once
#include <functional>

class QWidget;

// Opens a page's query panel unless it is open: its lists filled (a failed
// read is shown in a "提示" box and the panel opens anyway), the focus on focus.
void openQueryPanel(QWidget &panel, const std::function<void()> &fillLists, QWidget *focus);
