// The frame's own commands: the pages it opens itself and the tool launchers.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AppPaths.h"
#include "CalendarWindow.h"
#include "DebtStatisticsCommands.h"
#include "Desktop.h"
#include "GroupSmsWindow.h"
#include "Messages.h"
#include "SystemSettingsDialog.h"
#include "AboutDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// A tool file in the program folder: started (or opened) when present, else
// the user learns which file is missing.
void launchFromProgramFolder(const QString &fileName, bool openAsDocument)
{
    // The path is checked first, so a missing file gets a message with its native path rather than
    // a failed start.
    const QString path = AppPaths::filePath(fileName);
    if (!QFileInfo::exists(path)) {
        Messages::hint(QStringLiteral("找不到文件：") + QDir::toNativeSeparators(path));
        return;
    }
    // Documents such as the help file go to the desktop's opener, and other files are started as
    // programs.
    const bool started = openAsDocument ? Desktop::get().openDocument(path) : Desktop::get().startProgram(path);
    if (!started)
        Messages::hint(QStringLiteral("无法打开：") + QDir::toNativeSeparators(path));
}

}

// Every command the frame handles itself is connected here. Group SMS, settings and about use
// lambdas because they call free or static functions.
void MainWindow::wireCommands()
{
    Ui::MainWindow &f = *ui;
    connect(f.incomeAction, &QAction::triggered, this, &MainWindow::showIncomePage);
    connect(f.monthSalesAction, &QAction::triggered, this, &MainWindow::showMonthSales);
    connect(f.employeeSalesAction, &QAction::triggered, this, &MainWindow::showEmployeeSales);
    connect(f.usersAction, &QAction::triggered, this, &MainWindow::showUsersPage);
    connect(f.calculatorAction, &QAction::triggered, this, &MainWindow::showCalculator);
    connect(f.calendarAction, &QAction::triggered, this, &MainWindow::showCalendar);
    connect(f.upgradeAction, &QAction::triggered, this, &MainWindow::showUpgrade);
    connect(f.manualAction, &QAction::triggered, this, &MainWindow::showManual);
    connect(f.companySiteAction, &QAction::triggered, this, &MainWindow::showCompanySite);
    connect(f.groupSmsAction, &QAction::triggered, this, [this] { GroupSmsWindow::open(this); });
    connect(f.settingsAction, &QAction::triggered, this, [this] { showSystemSettings(this); });
    // The title is read when the command is clicked, so the about box shows the window's title as
    // it is at that moment.
    connect(f.aboutAction, &QAction::triggered, this, [this] { showAboutBox(this, windowTitle()); });
    wireDebtStatistics(*this);
}

void MainWindow::showIncomePage()
{
    // Each page command opens its page only when permitCommand allows the given right. Otherwise
    // the current page stays as it is.
    if (permitCommand(m_userRights.incomeRight))
        activatePage(ui->incomeTab);
}

void MainWindow::showMonthSales()
{
    if (permitCommand(m_userRights.statisticsRight))
        activatePage(ui->monthSalesTab);
}

void MainWindow::showEmployeeSales()
{
    // Both statistics pages depend on the same statistics right.
    if (permitCommand(m_userRights.statisticsRight))
        activatePage(ui->employeeSalesTab);
}

void MainWindow::showUsersPage()
{
    if (permitCommand(m_userRights.usersRight))
        activatePage(ui->usersTab);
}

void MainWindow::showCalculator()
{
    // These names are the candidates passed to findProgram, and an empty result means none of them
    // was found.
    const QString calculator = Desktop::get().findProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                                           QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                                           QStringLiteral("xcalc"), QStringLiteral("qalculate-gtk")});
    if (calculator.isEmpty()) {
        Messages::hint(QStringLiteral("本机没有安装计算器程序（例如 gnome-calculator 或 kcalc）。"));
        return;
    }
    if (!Desktop::get().startProgram(calculator))
        Messages::hint(QStringLiteral("无法打开：") + calculator);
}

void MainWindow::showCalendar()
{
    // No right is checked here. A calendar that is already open is reused and brought to the
    // front.
    CalendarWindow::open(this);
}

void MainWindow::showUpgrade()
{
    // The upgrade tool is started as a program, and only for users with the upgrade right.
    if (permitCommand(m_userRights.upgradeRight))
        launchFromProgramFolder(QStringLiteral("QuorvaneUpdate.exe"), false);
}

void MainWindow::showManual()
{
    launchFromProgramFolder(QStringLiteral("帮助.chm"), true);
}

void MainWindow::showCompanySite()
{
    // The value is trimmed, so a value of only spaces counts as unset.
    const QString address = m_settingsFile.readString(QStringLiteral("Sys"), QStringLiteral("CompanyUrl")).trimmed();
    if (address.isEmpty()) {
        Messages::hint(QStringLiteral("尚未设置公司网站地址（filename.ini 中 [Sys] 节的 CompanyUrl 项）。"));
        return;
    }
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || !Desktop::get().openUrl(url))
        Messages::hint(QStringLiteral("无法打开：") + address);
}
