// The frame's own commands: the pages it opens itself and the tool launchers.
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include "AppPaths.h"
#include "DebtStatisticsCommands.h"
#include "Desktop.h"
#include "GroupSmsWindow.h"
#include "Messages.h"
#include "TFrmXTSZ.h"
#include "TFrmabout.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

void tell(const QString &text)
{
    // This is the one message helper for all commands, with the "提示" title.
    Messages::get().box(text, QStringLiteral("提示"));
}

// A tool file in the program folder: started (or opened) when present, else
// the user learns which file is missing.
void launchFromProgramFolder(const QString &fileName, bool openAsDocument)
{
    const QString path = AppPaths::filePath(fileName);
    // The existence test comes first, so a missing file gets its own message, apart from a file
    // that exists but will not open.
    if (!QFileInfo::exists(path)) {
        tell(QStringLiteral("找不到文件：") + QDir::toNativeSeparators(path));
        return;
    }
    // Documents such as the help file go to openDocument; tools go to startProgram.
    const bool started = openAsDocument ? Desktop::get().openDocument(path) : Desktop::get().startProgram(path);
    if (!started)
        tell(QStringLiteral("无法打开：") + QDir::toNativeSeparators(path));
}

}

// Each menu action is connected once here; the tool bar buttons trigger these same actions.
void TFrm_shopmanage::wireCommands()
{
    Ui::TFrm_shopmanage &f = *ui;
    connect(f.MenuSZ, &QAction::triggered, this, &TFrm_shopmanage::SBSZClick);
    connect(f.N1, &QAction::triggered, this, &TFrm_shopmanage::N1Click);
    connect(f.N2, &QAction::triggered, this, &TFrm_shopmanage::N2Click);
    connect(f.MenuYGGL, &QAction::triggered, this, &TFrm_shopmanage::SBYGGLClick);
    connect(f.NJSQ, &QAction::triggered, this, &TFrm_shopmanage::NJSQClick);
    connect(f.NWNL, &QAction::triggered, this, &TFrm_shopmanage::NWNLClick);
    connect(f.NZXSJ, &QAction::triggered, this, &TFrm_shopmanage::NZXSJClick);
    connect(f.NBZSC, &QAction::triggered, this, &TFrm_shopmanage::NBZSCClick);
    connect(f.N6, &QAction::triggered, this, &TFrm_shopmanage::N6Click);
    connect(f.NQFDX, &QAction::triggered, this, [this] { GroupSmsWindow::open(this); });
    connect(f.NXTSZ, &QAction::triggered, this, [this] { showSystemSettings(this); });
    connect(f.N7, &QAction::triggered, this, [this] { showAboutBox(this, windowTitle()); });
    wireDebtStatistics(*this);
}

void TFrm_shopmanage::SBSZClick()
{
    // The page opens only when permitCommand returns true for the right flag.
    if (permitCommand(UserRights.SZright))
        activatePage(ui->spSkinTabSheet8);
}

void TFrm_shopmanage::N1Click()
{
    if (permitCommand(UserRights.statright))
        activatePage(ui->spSkinTabSheet6);
}

void TFrm_shopmanage::N2Click()
{
    if (permitCommand(UserRights.statright))
        activatePage(ui->spSkinTabSheet5);
}

void TFrm_shopmanage::SBYGGLClick()
{
    if (permitCommand(UserRights.yhright))
        activatePage(ui->spSkinTabSheet4);
}

void TFrm_shopmanage::NJSQClick()
{
    // The first program found in this list is used; the result is empty when none is installed.
    const QString calculator = Desktop::get().findProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                                           QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                                           QStringLiteral("xcalc"), QStringLiteral("qalculate-gtk")});
    if (calculator.isEmpty()) {
        tell(QStringLiteral("本机没有安装计算器程序（例如 gnome-calculator 或 kcalc）。"));
        return;
    }
    if (!Desktop::get().startProgram(calculator))
        tell(QStringLiteral("无法打开：") + calculator);
}

void TFrm_shopmanage::NWNLClick()
{
    // This command runs without a right check, like the help command.
    launchFromProgramFolder(QStringLiteral("WNL.exe"), false);
}

void TFrm_shopmanage::NZXSJClick()
{
    // The update tool needs Zxsjright.
    if (permitCommand(UserRights.Zxsjright))
        launchFromProgramFolder(QStringLiteral("QuorvaneUpdate.exe"), false);
}

void TFrm_shopmanage::NBZSCClick()
{
    launchFromProgramFolder(QStringLiteral("帮助.chm"), true);
}

void TFrm_shopmanage::N6Click()
{
    // The address comes from the settings file, [Sys] CompanyUrl, trimmed.
    const QString address = SettingsFile.readString(QStringLiteral("Sys"), QStringLiteral("CompanyUrl")).trimmed();
    if (address.isEmpty()) {
        tell(QStringLiteral("尚未设置公司网站地址（filename.ini 中 [Sys] 节的 CompanyUrl 项）。"));
        return;
    }
    // fromUserInput turns a bare host name into a full URL. An invalid result and a failed open
    // give the same message with the raw text.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || !Desktop::get().openUrl(url))
        tell(QStringLiteral("无法打开：") + address);
}
