#include "ControlsTest.h"
#include "DateBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A date box showing 2026-03-05 with another field after it, the box focused.
struct Form {
    QWidget window;
    DateBox *box = new DateBox;
    QLineEdit *next = new QLineEdit;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        box->setDate(QDate(2026, 3, 5));
        showActive(&window);
        box->setFocus();
    }

    // Ctrl+A and the text typed over the whole date, as a person retypes it.
    void retype(const QString &text)
    {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeText(box, text);
    }
};

}

class DateBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void keepsWhatWasTyped_data();
    void keepsWhatWasTyped();
    void noDateShownRedOnceLeft();
    void upAndDownStepThePartAtTheCursor_data();
    void upAndDownStepThePartAtTheCursor();
    void calendarPicksADate();
};

void DateBoxTest::keepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // QDateEdit kept 2026-02-03 here (it dropped the last 0) ...
    QTest::newRow("impossible day") << "2026-02-30" << QDate();
    // ... and 2026-02-10 here (it dropped the year's digits over a selection).
    QTest::newRow("another year") << "2025-02-10" << QDate(2025, 2, 10);
    QTest::newRow("month 13") << "2026-13-01" << QDate();
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("half typed") << "2026-0" << QDate();
}

void DateBoxTest::keepsWhatWasTyped()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    Form form;
    form.retype(typed);
    QCOMPARE(form.box->text(), typed);
    QCOMPARE(form.box->date(), date);
    QVERIFY(!form.box->showsInvalid()); // not while typing
}

// Left holding no date, the box keeps the text and shows it red; a date typed
// again clears the mark, and a date is shown as yyyy-MM-dd once left.
void DateBoxTest::noDateShownRedOnceLeft()
{
    Form form;
    form.retype(QStringLiteral("2026-02-30"));
    QTest::keyClick(form.box, Qt::Key_Tab);
    QTRY_VERIFY(form.next->hasFocus());
    QCOMPARE(form.box->text(), QStringLiteral("2026-02-30"));
    QVERIFY(form.box->showsInvalid());
    QVERIFY(form.box->styleSheet().contains(QLatin1String("red")));
    QCOMPARE(form.box->toolTip(), QStringLiteral("不是一个有效的日期"));

    form.box->setFocus();
    form.retype(QStringLiteral("2026-2-3"));
    QVERIFY(!form.box->showsInvalid());
    QVERIFY(form.box->styleSheet().isEmpty());
    QTest::keyClick(form.box, Qt::Key_Tab);
    QTRY_VERIFY(form.next->hasFocus());
    QCOMPARE(form.box->text(), QStringLiteral("2026-02-03"));

    form.box->setText(QString());
    form.box->setFocus();
    form.next->setFocus();
    QVERIFY(form.box->showsInvalid());
    form.box->setDate(QDate(2026, 3, 5));
    QVERIFY(!form.box->showsInvalid());
}

void DateBoxTest::upAndDownStepThePartAtTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<QString>("selected");
    QTest::newRow("day up over the month's end") << "2026-01-31" << 9 << int(Qt::Key_Up) << "2026-02-01"
                                                 << "01";
    QTest::newRow("month up to a shorter month") << "2026-01-31" << 6 << int(Qt::Key_Up) << "2026-02-28"
                                                 << "02";
    QTest::newRow("year up from a leap day") << "2024-02-29" << 2 << int(Qt::Key_Up) << "2025-02-28"
                                             << "2025";
    QTest::newRow("day down") << "2026-03-01" << 10 << int(Qt::Key_Down) << "2026-02-28"
                              << "28";
    QTest::newRow("short form, day") << "2026-1-31" << 8 << int(Qt::Key_Up) << "2026-02-01"
                                     << "01";
    QTest::newRow("eight digits, day") << "20260131" << 8 << int(Qt::Key_Up) << "2026-02-01"
                                       << "01";
    QTest::newRow("no date: nothing stepped") << "2026-02-30" << 9 << int(Qt::Key_Up) << "2026-02-30"
                                              << "";
}

void DateBoxTest::upAndDownStepThePartAtTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QString, stepped);
    QFETCH(QString, selected);
    Form form;
    form.box->setText(text);
    form.box->setCursorPosition(cursor);
    QTest::keyClick(form.box, Qt::Key(key));
    QCOMPARE(form.box->text(), stepped);
    QCOMPARE(form.box->selectedText(), selected);
}

// The arrow at the box's right end opens a calendar; a day picked there (Enter)
// is the box's date and the calendar closes.
void DateBoxTest::calendarPicksADate()
{
    Form form;
    QToolButton *arrow = form.box->findChild<QToolButton *>();
    QVERIFY(arrow && arrow->isVisible());
    QTest::mouseClick(arrow, Qt::LeftButton);
    QCalendarWidget *calendar = form.box->calendar();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 5));
    calendar->setSelectedDate(QDate(2026, 4, 15));
    QTest::keyClick(calendar->findChild<QTableView *>(), Qt::Key_Return);
    QCOMPARE(form.box->date(), QDate(2026, 4, 15));
    QCOMPARE(form.box->text(), QStringLiteral("2026-04-15"));
    QTRY_VERIFY(!form.box->calendar());

    // Alt+Down opens it too, also over a text that is no date.
    form.box->setText(QStringLiteral("2026-02-30"));
    form.box->setFocus();
    QTest::keyClick(form.box, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(form.box->calendar());
    QTRY_VERIFY(form.box->calendar()->isVisible());
    form.box->calendar()->close();
    QTRY_VERIFY(!form.box->calendar());
}

REGISTER_CONTROLS_TEST(DateBoxTest)
#include "tst_DateBox.moc"
