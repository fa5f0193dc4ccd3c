#include "ControlsTest.h"
#include "InlineCompletionGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A box on no Enter chain (a year box, a query panel's box): installed on the
// application, the guard keeps a text the program set through Enter and F4,
// and lets typed text complete as before.
class InlineCompletionGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void enterKeepsTheProgramsText_data()
    {
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<QString>("typed"); // "" for none: the program's "2026" stays, selected by Tab
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");

        const int ret = Qt::Key_Return;
        QTest::newRow("unguarded: the first year replaces it") << false << "" << ret << "2017";
        QTest::newRow("program's text, Return") << true << "" << ret << "2026";
        QTest::newRow("program's text, keypad Enter") << true << "" << int(Qt::Key_Enter) << "2026";
        QTest::newRow("typed text completes") << true << "202" << ret << "2020";
    }

    void enterKeepsTheProgramsText()
    {
        QFETCH(bool, guarded);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);

        std::unique_ptr<InlineCompletionGuard> guard(guarded ? InlineCompletionGuard::install() : nullptr);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *year = new QComboBox;
        year->setEditable(true);
        year->setInsertPolicy(QComboBox::NoInsert);
        for (int y = 2017; y <= 2026; ++y)
            year->addItem(QString::number(y));
        layout->addWidget(before);
        layout->addWidget(year);
        QVERIFY(showActive(&window));

        year->setEditText(QStringLiteral("2026"));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), year);
        if (!typed.isEmpty())
            typeText(year, typed);
        QTest::keyClick(year, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(year->currentText(), expected);
    }
};

REGISTER_CONTROLS_TEST(InlineCompletionGuardTest)
#include "tst_InlineCompletionGuard.moc"
