// One run of the program's life for the lifecycle tests: main's file mode
// and the program's own start steps (StartUp::prepareDataFolder), the sign-in
// window (which opens the database), a sign-in by keys, some work, and the
// close through the end of the event loop, as StartUp does. Every step is
// said on stdout at once, so the test can kill the run at a chosen point and
// know what was committed.
//
//   lifecycle_child look             start, sign in, count, close
//   lifecycle_child add N TAG        ... and add N purchases, one commit each, memo TAG-i
//   lifecycle_child check            ... and print every memo, integrity_check, the company name
//                                    of filename.ini and whether the customers' layout applies
//   lifecycle_child save NAME        ... and save NAME as the company name and the customers' layout
//   lifecycle_child hold             start and stay until a signal ends the run
//   lifecycle_child hold-question    ... with a real modal question open
//   lifecycle_child hold-designer    ... with a modal window open that asks before it closes
#include "AppPaths.h"
#include "ColumnLayout.h"
#include "DataGrid.h"
#include "DatabaseConnection.h"
#include "InstanceGuard.h"
#include "Messages.h"
#include "MovementRecords.h"
#include "PrivateFiles.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "SignInWindow.h"
#include "Sql.h"
#include "StartUp.h"
#include "UnixSignals.h"
#include "WidgetMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line);

// A modal window that asks about unsaved changes when it is closed, as the
// report designer does.
class AskingDialog : public QDialog
{
public:
    void reject() override
    {
        say(QStringLiteral("asking"));
        Messages::get().question(QStringLiteral("报表模板 XSDJ.chm 已修改，是否保存？"));
        QDialog::reject();
    }
};

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Every box the program would show, on one line of stdout.
class PrintedMessages : public Messages
{
public:
    void box(const QString &text, const QString &) override { say(QStringLiteral("message: ") + flat(text)); }
    bool question(const QString &text, const QString &) override
    {
        say(QStringLiteral("question: ") + flat(text));
        return false;
    }
    void dialog(const QString &text) override { say(QStringLiteral("message: ") + flat(text)); }

private:
    static QString flat(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); }
};

void work(const QStringList &args)
{
    const QString mode = args.value(1);
    if (mode == QLatin1String("add")) {
        const int count = args.value(2).toInt();
        const QString tag = args.value(3);
        for (int i = 0; i < count; ++i) {
            MovementRecords::Row row;
            row.productName = QStringLiteral("商品%1").arg(i % 7);
            row.productCode = QStringLiteral("C%1").arg(i % 7);
            row.price = 2;
            row.quantity = 1;
            row.total = 2;
            row.date = QDate(2026, 12, 13);
            row.memo = tag + QLatin1Char('-') + QString::number(i);
            MovementRecords::add(Side::Purchases, row);
            say(QStringLiteral("committed ") + row.memo);
        }
    }
    const QString sys = QString::fromLatin1(SettingsKeys::kSys);
    const QString company = QString::fromLatin1(SettingsKeys::kCompanyName);
    const QString layout = QString::fromLatin1(LayoutFiles::kCustomers);
    const QStringList customerFields{QStringLiteral("客户名称"), QStringLiteral("电话")};
    if (mode == QLatin1String("save")) {
        DataGrid grid;
        grid.setRows(customerFields, {});
        const bool saved = SettingsFile().writeString(sys, company, args.value(2)) && saveColumnLayout(grid, layout);
        say(saved ? QStringLiteral("saved") : QStringLiteral("not saved"));
    }
    say(QStringLiteral("rows %1").arg(Sql::scalar(QStringLiteral("SELECT count(*) FROM yprk")).toLongLong()));
    if (mode == QLatin1String("check")) {
        say(QStringLiteral("memos ") + Sql::firstColumn(QStringLiteral("SELECT 备注 FROM yprk ORDER BY id")).join(QLatin1Char(' ')));
        say(QStringLiteral("integrity ") + Sql::scalar(QStringLiteral("PRAGMA integrity_check")).toString());
        say(QStringLiteral("company ") + SettingsFile().readString(sys, company));
        DataGrid grid;
        grid.setRows(customerFields, {});
        say(loadColumnLayout(grid, layout) ? QStringLiteral("layout applied") : QStringLiteral("layout not applied"));
    }
}

}

int main(int argc, char *argv[])
{
    PrivateFiles::narrowCreationMask();
    QApplication app(argc, argv);
    PrintedMessages messages;
    Messages::install(&messages);
    const QStringList args = QCoreApplication::arguments();

    InstanceGuard guard(AppPaths::programFolder());
    if (!StartUp::prepareDataFolder(guard))
        return 3;
    QPointer<QWidget> mainWindow;
    SignInWindow login([&mainWindow](const QString &user) -> QWidget * {
        mainWindow = new QLabel(user);
        return mainWindow;
    });
    if (!login.databaseReady()) {
        say(QStringLiteral("refused"));
        return 2;
    }
    UnixSignals::quitOnTermination();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        say(QStringLiteral("closing"));
        DatabaseConnection::instance()->closeDatabase();
        say(QStringLiteral("closed"));
    });
    say(QStringLiteral("started"));

    QTimer::singleShot(0, [&] {
        login.show();
        auto *user = login.findChild<QComboBox *>(QStringLiteral("userBox"));
        auto *password = login.findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
        user->setCurrentText(QStringLiteral("超级用户"));
        QTest::keyClick(password, Qt::Key_Return);
        if (!mainWindow) {
            say(QStringLiteral("not signed in"));
            QCoreApplication::exit(4);
            return;
        }
        say(QStringLiteral("signed in"));
        if (args.value(1) == QLatin1String("hold"))
            return;
        if (args.value(1).startsWith(QLatin1String("hold-"))) {
            static WidgetMessages boxes;
            Messages::install(&boxes);
            if (args.value(1) == QLatin1String("hold-question")) {
                say(QStringLiteral("modal open"));
                Messages::get().question(QStringLiteral("报表模板 XSDJ.chm 已修改，是否保存？"));
            } else {
                AskingDialog designer;
                QTimer::singleShot(0, [] { say(QStringLiteral("modal open")); });
                designer.exec();
            }
            say(QStringLiteral("modal ended"));
            return;
        }
        try {
            work(args);
        } catch (const Sql::Error &e) {
            say(QStringLiteral("failed ") + e.message());
            QCoreApplication::exit(5);
            return;
        }
        QCoreApplication::quit();
    });
    const int code = QApplication::exec();
    delete mainWindow.data();
    Messages::install(nullptr);
    return code;
}
