#include "StartUp.h"

#include "AppPaths.h"
#include "DataFolderOwner.h"
#include "DatabaseConnection.h"
#include "Desktop.h"
#include "FileReplace.h"
#include "InstanceGuard.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ReportNames.h"
#include "ReportTemplateInstaller.h"
#include "SettingsKeys.h"
#include "SignIn.h"
#include "SignInWindow.h"
#include "UnixSignals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace StartUp {

namespace {

// Every file the program writes whole (FileReplace), by folder: a crash
// during such a write can leave its scratch file beside it.
void removeScratchFiles(const QString &dataFolder)
{
    QStringList dataFiles = ReportNames::templateFiles();
    dataFiles << QString::fromUtf8(StoredNames::kSettingsFile);
    FileReplace::removeScratchFiles(dataFolder, dataFiles);

    QStringList layouts;
    for (const char *name :
         {LayoutFiles::kPurchases, LayoutFiles::kPurchaseReturns, LayoutFiles::kSales, LayoutFiles::kSalesReturns,
          LayoutFiles::kSuppliers, LayoutFiles::kOtherPartners, LayoutFiles::kCustomers})
        layouts << QString::fromUtf8(name);
    FileReplace::removeScratchFiles(QDir(dataFolder).filePath(QString::fromUtf8(LayoutFiles::kFolder)), layouts);

    const QFileInfo autostart(Desktop::autostartFilePath());
    FileReplace::removeScratchFiles(autostart.absolutePath(), {autostart.fileName()});
}

}

bool prepareDataFolder(InstanceGuard &guard)
{
    const QString folder = guard.dataFolder();
    const QString refusal = DataFolderOwner::refusal(folder);
    if (!refusal.isEmpty()) {
        Messages::get().box(refusal);
        return false;
    }
    if (!guard.acquire()) {
        // "程序已经运行!" when another copy holds the lock, else the real cause.
        Messages::get().box(guard.failureMessage());
        return false;
    }
    // Only now: another copy may be writing these files until the lock is ours.
    removeScratchFiles(folder);
    ReportTemplateInstaller::bringUpToDate(folder);
    return true;
}

int run()
{
    InstanceGuard guard(AppPaths::programFolder());
    if (guard.mainWindowRunning()) {
        Messages::get().box(QStringLiteral("该程序已经有一个在运行中！"), QStringLiteral("运行"));
        return 1;
    }
    if (!prepareDataFolder(guard))
        return 1;

    QPointer<MainWindow> mainWindow;
    SignInWindow login([&mainWindow](const QString &userText) -> QWidget * {
        mainWindow = new MainWindow(userText);
        mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(mainWindow, &MainWindow::closed, [] { QApplication::quit(); });
        return mainWindow;
    });
    if (!login.databaseReady())
        return 1;

    guard.listen([&mainWindow] { return !mainWindow.isNull() && mainWindow->isVisible(); });
    QObject::connect(&guard, &InstanceGuard::restartRequested, [&mainWindow] {
        if (mainWindow)
            mainWindow->restartProgram();
    });

    // Whatever ends the run (a signal from the session, the last window closed,
    // a quit from the window manager) closes the database and masks the file.
    UnixSignals::quitOnTermination();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { DatabaseConnection::instance()->closeDatabase(); });

    login.show();
    const int code = QApplication::exec();
    delete mainWindow.data();
    login.close();
    return code;
}

}
