#include "StartUp.h"

#include "AppPaths.h"
#include "Desktop.h"
#include "InstanceGuard.h"
#include "Messages.h"
#include "SignIn.h"
#include "MainWindow.h"
#include "DatabaseConnection.h"
#include "SignInWindow.h"
#include "UnixSignals.h"

#include <QApplication>
#include <QPointer>

namespace StartUp {

int run()
{
    InstanceGuard guard(AppPaths::programFolder());
    if (guard.mainWindowRunning()) {
        Messages::get().box(QStringLiteral("该程序已经有一个在运行中！"), QStringLiteral("运行"));
        return 1;
    }
    if (!guard.acquire()) {
        // "程序已经运行!" when another copy holds the lock, else the real cause.
        Messages::get().box(guard.failureMessage());
        return 1;
    }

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
