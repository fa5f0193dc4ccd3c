#include "TypedSearchBenchmarks.h"

#include "BenchSupport.h"
#include "MainWindow.h"
#include "PurchasePage.h"
#include "Sql.h"
#include "TypedSearch.h"
#include "ui_MainWindow.h"
#include "ui_PurchasePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Benchmarks {

namespace {

struct SearchFixture {
    QTemporaryDir home;
    QByteArray oldHome;
    std::unique_ptr<MainWindow> window;
    TypedSearch *search = nullptr;
    QLineEdit *edit = nullptr;
};

// One purchase of each of `count` products of the class "类", named
// "商品000000" ... followed by `padding` letters.
void fillProducts(int count, int padding)
{
    Sql::Transaction transaction;
    QSqlQuery insert(Sql::connection());
    insert.prepare(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, "
                                  "已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
                                  "VALUES('类', ?, '', ?, 1, 1, 1, 1, 0, '', '超级用户', '2026-01-01', '')"));
    const QString tail(padding, QLatin1Char('x'));
    for (int i = 0; i < count; ++i) {
        insert.addBindValue(QStringLiteral("商品%1").arg(i, 6, 10, QLatin1Char('0')) + tail);
        insert.addBindValue(QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')));
        if (!insert.exec())
            qFatal("typed search: a purchase was not stored");
    }
    transaction.commit();
}

// The offscreen platform says what it cannot do at every popup.
void quietPlatformNotes()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
}

void press(QLineEdit *edit, int key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &up);
}

// Each run is one keystroke in the name box, "商" -> "商品" or back: every
// name is a hit either way. Timed: the search, the list filled and laid out,
// and its first screen painted.
Benchmark typedSearch(const QString &name, int count, int padding)
{
    auto f = std::make_shared<SearchFixture>();
    return {name,
            [f, name, count, padding] {
                quietPlatformNotes();
                f->oldHome = qgetenv("KAVANTO_HOME");
                qputenv("KAVANTO_HOME", QFile::encodeName(f->home.path()));
                openDatabase();
                fillProducts(count, padding);
                f->window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                f->window->timer()->stop();
                f->window->form().purchaseAction->trigger();
                f->window->resize(1200, 700);
                f->window->show();
                QApplication::processEvents();
                Ui::PurchasePage &ui = f->window->findChild<PurchasePage *>()->form();
                ui.productClass->setEditText(QStringLiteral("类"));
                ui.productName->setEditText(QStringLiteral("商"));
                f->search = ui.productName->findChild<TypedSearch *>(QString(), Qt::FindDirectChildrenOnly);
                f->edit = ui.productName->lineEdit();
                if (!f->search)
                    qFatal("%s: the name box has no typed search", qPrintable(name));
                // As when the user has clicked into the box.
                f->search->setTyping(true);
                f->edit->setCursorPosition(1);
            },
            [f, count, name] {
                if (f->edit->text() == QStringLiteral("商"))
                    press(f->edit, Qt::Key_unknown, QStringLiteral("品"));
                else
                    press(f->edit, Qt::Key_Backspace, {});
                QApplication::processEvents();
                if (!f->search->isListOpen() || f->search->listItems().size() != count)
                    qFatal("%s: the list is not open with every name (%lld listed, text %s)", qPrintable(name),
                           qlonglong(f->search->listItems().size()), qPrintable(f->edit->text().left(20)));
                f->search->popup()->grab();
            },
            [f] {
                f->window.reset();
                closeDatabase();
                qputenv("KAVANTO_HOME", f->oldHome);
            }};
}

// Each run types the class whole into the emptied class box: its exact match
// fills the name box with every name of the class (10,000 of 10 KB), and the
// name box's own list is dropped down and closed again. The names are read
// and sorted at the first run (0.3 s); later runs find them kept.
Benchmark classPick()
{
    const QString name = QStringLiteral("typed-search-pick-10kb");
    auto f = std::make_shared<SearchFixture>();
    return {name,
            [f] {
                quietPlatformNotes();
                f->oldHome = qgetenv("KAVANTO_HOME");
                qputenv("KAVANTO_HOME", QFile::encodeName(f->home.path()));
                openDatabase();
                fillProducts(10000, 10 * 1000);
                f->window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                f->window->timer()->stop();
                f->window->form().purchaseAction->trigger();
                f->window->resize(1200, 700);
                f->window->show();
                QApplication::processEvents();
            },
            [f, name] {
                Ui::PurchasePage &ui = f->window->findChild<PurchasePage *>()->form();
                auto *search = ui.productClass->findChild<TypedSearch *>(QString(), Qt::FindDirectChildrenOnly);
                search->setTyping(true);
                ui.productClass->setEditText(QString());
                ui.productClass->setEditText(QStringLiteral("类"));
                ui.productName->showPopup();
                QApplication::processEvents();
                ui.productName->hidePopup();
                if (ui.productName->count() != 10000 || !ui.productName->currentText().startsWith(QStringLiteral("商品000000")))
                    qFatal("%s: the name box holds %d names", qPrintable(name), ui.productName->count());
            },
            [f] {
                f->window.reset();
                closeDatabase();
                qputenv("KAVANTO_HOME", f->oldHome);
            }};
}

}

QList<Benchmark> typedSearchBenchmarks()
{
    return {typedSearch(QStringLiteral("typed-search-100k"), 100000, 0),
            typedSearch(QStringLiteral("typed-search-10kb"), 10000, 10 * 1000), classPick()};
}

}
