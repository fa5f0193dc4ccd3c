#pragma once
#include "WidgetInput.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The test classes of this executable, run on a real X screen (Xvfb), where
// windows are activated and the focus moves as on a shop's computer; each .cpp
// registers its own with REGISTER_ON_SCREEN_TEST and main() runs them all.
using OnScreenTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<OnScreenTestFactory> &onScreenTests();

template<class T>
struct OnScreenTestRegistration
{
    OnScreenTestRegistration() { onScreenTests().push_back([] { return std::make_unique<T>(); }); }
};
#define REGISTER_ON_SCREEN_TEST(Class) static const OnScreenTestRegistration<Class> registration##Class;


// When KAVANTO_SCREENSHOTS names a folder, the whole screen goes there as
// <name>.png, for a person to look at.
void saveScreenshot(const QString &name);
