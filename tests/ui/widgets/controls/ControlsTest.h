#pragma once
#include "WidgetInput.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The test classes of this executable; each .cpp registers its own with
// REGISTER_CONTROLS_TEST and main() runs them all.
using ControlsTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<ControlsTestFactory> &controlsTests();

template<class T>
struct ControlsTestRegistration
{
    ControlsTestRegistration() { controlsTests().push_back([] { return std::make_unique<T>(); }); }
};
#define REGISTER_CONTROLS_TEST(Class) static const ControlsTestRegistration<Class> registration##Class;

// Commits text through the input method, as a Chinese input method does.
void commitText(QWidget *widget, const QString &text);
