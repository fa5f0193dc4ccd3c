/*
 * Checks the helpers that replay, from code, the signals a user's pick would send:
 * selectComboIndex for combo boxes, setCheckedAndClick for check boxes and selectRadioIndex for
 * radio groups. It also checks that ComboClick counts real picks as clicks but not Enter or
 * leaving the box. Each combo case logs currentTextChanged and ComboClick::clicked in the order
 * they arrive, so the expected lists fix both which signals come and in what order. The class
 * registers itself with REGISTER_CONTROLS_TEST.
 */
#include "ComboClick.h"
#include "ControlEvents.h"
#include "ControlsTest.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// selectComboIndex, ComboClick, setCheckedAndClick and selectRadioIndex: the
// events the pages rely on after a change made from code.
class ComboClickTest : public QObject
{
    Q_OBJECT

private:
    // Logs the change and click events of a box in the order they come.
    struct Box
    {
        QComboBox box;
        QStringList log;
        // Box holds a QComboBox, which is a QObject, so Box cannot be copied or moved and the this
        // captured by both lambdas stays valid while the box exists.
        explicit Box(bool editable)
        {
            box.setEditable(editable);
            box.addItems({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")});
            QObject::connect(&box, &QComboBox::currentTextChanged,
                             [this](const QString &text) { log << QStringLiteral("change ") + text; });
            QObject::connect(ComboClick::of(&box), &ComboClick::clicked,
                             [this](int index) { log << QStringLiteral("click %1").arg(index); });
        }
    };

private slots:
    void selectByIndex_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("typed"); // typed over the current item first
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("text");

        QTest::newRow("other item: change, then click")
            << false << "" << 1 << QStringList{"change 李四", "click 1"} << "李四";
        QTest::newRow("current item: click only") << false << "" << 0 << QStringList{"click 0"} << "张三";
        QTest::newRow("editable, other item") << true << "" << 2 << QStringList{"change 王五", "click 2"} << "王五";
        // setEditText logs change abc first; picking index 0 then brings the text back to 张三
        // although the index never moved, and it still clicks.
        QTest::newRow("editable, current item under typed text")
            << true << "abc" << 0 << QStringList{"change abc", "change 张三", "click 0"} << "张三";
        // Index 3 lies past the three items and -1 names none, so neither changes the text or
        // clicks.
        QTest::newRow("past the end: nothing") << true << "" << 3 << QStringList{} << "张三";
        QTest::newRow("no index: nothing") << false << "" << -1 << QStringList{} << "张三";
    }

    void selectByIndex()
    {
        QFETCH(bool, editable);
        QFETCH(QString, typed);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(QString, text);

        Box box(editable);
        if (!typed.isEmpty())
            box.box.setEditText(typed);
        selectComboIndex(&box.box, index);
        QCOMPARE(box.log, expected);
        QCOMPARE(box.box.currentText(), text);
    }

    void itemOfAnEmptyListChangesNothing()
    {
        QComboBox box;
        QSignalSpy clicks(ComboClick::of(&box), &ComboClick::clicked);
        // With no items, index 0 is out of range and must not click.
        selectComboIndex(&box, 0);
        QCOMPARE(clicks.count(), 0);
    }

    // The user's picks are clicks; Enter or leaving an editable box whose text
    // matches an item (which QComboBox answers with activated()) is not.
    void userClicks()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        Box box(true);
        // NoInsert stops Enter from adding the typed text as a new item, so the index checks below
        // see the original three.
        box.box.setInsertPolicy(QComboBox::NoInsert);
        auto *next = new QLineEdit;
        layout->addWidget(&box.box);
        layout->addWidget(next);
        QVERIFY(showActive(&window));
        box.box.setFocus();

        box.box.setEditText(QStringLiteral("李四"));
        // Clearing here drops setEditText's change entry, so the log holds only what the key
        // brings.
        box.log.clear();
        QTest::keyClick(&box.box, Qt::Key_Return);
        QCOMPARE(box.box.currentIndex(), 1);
        QCOMPARE(box.log, QStringList{});

        box.box.setEditText(QStringLiteral("张三"));
        box.log.clear();
        QTest::keyClick(&box.box, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QCOMPARE(box.box.currentIndex(), 0);
        QCOMPARE(box.log, QStringList{});

        box.box.setFocus();
        // Down on the closed box moves from 张三 to 李四, and that counts as the user's pick.
        QTest::keyClick(&box.box, Qt::Key_Down);
        QCOMPARE(box.log, (QStringList{"change 李四", "click 1"}));

        box.log.clear();
        box.box.showPopup();
        QAbstractItemView *list = box.box.view();
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(box.log, (QStringList{"change 王五", "click 2"}));
    }

    void checkBoxSetFromCodeRunsItsClickHandler_data()
    {
        QTest::addColumn<bool>("initially");
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("check") << false << true << true;
        QTest::newRow("uncheck") << true << false << true;
        QTest::newRow("same state") << true << true << true;
        QTest::newRow("disabled box") << false << true << false;
    }

    void checkBoxSetFromCodeRunsItsClickHandler()
    {
        QFETCH(bool, initially);
        QFETCH(bool, set);
        QFETCH(bool, enabled);

        QCheckBox box;
        box.setChecked(initially);
        box.setEnabled(enabled);
        QList<bool> statesSeenByClick;
        // Records the box's state as the handler runs and the argument it got; both must already
        // equal set, also when the state is unchanged or the box is disabled.
        connect(&box, &QCheckBox::clicked, this, [&](bool checked) { statesSeenByClick << box.isChecked() << checked; });
        setCheckedAndClick(&box, set);
        QCOMPARE(statesSeenByClick, (QList<bool>{set, set}));
    }

    void radioGroupClickOnlyWhenTheChoiceChanges()
    {
        QWidget panel;
        QButtonGroup group;
        for (int id = 0; id < 3; ++id)
            group.addButton(new QRadioButton(&panel), id);
        group.button(0)->setChecked(true);
        QSignalSpy clicks(&group, &QButtonGroup::idClicked);

        selectRadioIndex(&group, 2);
        QCOMPARE(group.checkedId(), 2);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 2);

        // Picking id 2 again, or id 7, which has no button, changes nothing and clicks nothing.
        selectRadioIndex(&group, 2);
        selectRadioIndex(&group, 7);
        QCOMPARE(group.checkedId(), 2);
        QCOMPARE(clicks.count(), 1);
    }
};

// The static object adds this class's factory to controlsTests() while the program starts.
REGISTER_CONTROLS_TEST(ComboClickTest)
#include "tst_ComboClick.moc"
