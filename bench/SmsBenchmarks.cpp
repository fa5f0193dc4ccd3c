/*
 * Times ticking every customer in the group SMS window and taking the ticks off again, over
 * 100,000 customers stored in a temporary data folder. One SmsFixture, shared by the setup, body
 * and teardown lambdas, carries the folder, the prior KAVANTO_HOME and the window from setup to
 * teardown. Setup points KAVANTO_HOME at the folder before opening the database, so the rows land
 * there. Teardown destroys the window, closes the database and puts the prior value back.
 */
#include "SmsBenchmarks.h"

#include "BenchSupport.h"
#include "GroupSmsPlan.h"
#include "GroupSmsWindow.h"
#include "Sql.h"
#include "ui_GroupSmsWindow.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace Benchmarks {

namespace {

constexpr int kPartners = 100000;
// Every 50th customer shares the previous one's mobile.
constexpr int kDistinct = kPartners - kPartners / 50;

// An index of 49 mod 50 takes the number before it, so customers 48 and 49 both get 13000000048
// ("13" plus nine zero-padded digits).
QString mobileOf(int i)
{
    const int number = i % 50 == 49 ? i - 1 : i;
    return QStringLiteral("13%1").arg(number, 9, 10, QLatin1Char('0'));
}

struct SmsFixture {
    QTemporaryDir home;
    QByteArray oldHome;
    std::unique_ptr<GroupSmsWindow> window;
};

void fillCustomers()
{
    // All 100,000 inserts share one transaction, committed once at the end; a failed insert stops
    // the process.
    Sql::Transaction transaction;
    QSqlQuery insert(Sql::connection());
    insert.prepare(QStringLiteral("INSERT INTO KhGHS(Peocode, Peomobil, Peotype) VALUES(?, ?, '1')"));
    for (int i = 0; i < kPartners; ++i) {
        insert.addBindValue(QStringLiteral("客户%1").arg(i));
        insert.addBindValue(mobileOf(i));
        if (!insert.exec())
            qFatal("sms-select-all-100k: a customer was not stored");
    }
    transaction.commit();
}

Benchmark selectAll()
{
    auto f = std::make_shared<SmsFixture>();
    return {QStringLiteral("sms-select-all-100k"),
            [f] {
                f->oldHome = qgetenv("KAVANTO_HOME");
                qputenv("KAVANTO_HOME", QFile::encodeName(f->home.path()));
                openDatabase();
                fillCustomers();
                f->window = std::make_unique<GroupSmsWindow>();
                f->window->resize(900, 700);
                f->window->show();
                QApplication::processEvents();
                if (f->window->form().partnersGrid->rowCount() != kPartners)
                    qFatal("sms-select-all-100k: %d customers listed", f->window->form().partnersGrid->rowCount());
            },
            [f] {
                GroupSmsWindow &w = *f->window;
                // Ticking and then unticking leaves the window as setup left it, so each repeated
                // timed run starts from the same state.
                w.toggleAllPartners();
                QApplication::processEvents();
                const QStringList numbers = GroupSmsPlan::numbers(w.form().phoneNumbersEdit->toPlainText());
                if (numbers.size() != kDistinct || !w.isTicked(kPartners - 1))
                    qFatal("sms-select-all-100k: %lld numbers listed, expected %d", qlonglong(numbers.size()), kDistinct);
                w.toggleAllPartners();
                QApplication::processEvents();
                if (!w.form().phoneNumbersEdit->toPlainText().isEmpty() || w.isTicked(0))
                    qFatal("sms-select-all-100k: the ticks were not taken off");
            },
            [f] {
                f->window.reset();
                closeDatabase();
                qputenv("KAVANTO_HOME", f->oldHome);
            }};
}

}

QList<Benchmark> smsBenchmarks()
{
    return {selectAll()};
}

}
