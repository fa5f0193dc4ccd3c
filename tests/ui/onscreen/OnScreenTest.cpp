/*
 * Keeps the factory list as a function-local static, built on its first use, so registrations made
 * by static objects in other files find it ready before main runs.
 */
#include "OnScreenTest.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

std::vector<OnScreenTestFactory> &onScreenTests()
{
    static std::vector<OnScreenTestFactory> tests;
    return tests;
}



void saveScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("KAVANTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QScreen *screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
