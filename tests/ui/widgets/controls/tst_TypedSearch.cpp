/*
 * Exercises TypedSearch on an editable combo box: typed or committed text runs a search callback
 * whose hits fill a completer list, and a change callback reports the final text to the page. Each
 * slot builds a Page whose search lambda counts its calls and filters the partner names without
 * regard to case, and whose reload lambda hands back the full list. enter tabs into the box so the
 * search starts in typing mode, which the typing, picking and leaving checks depend on. The checks
 * cover when the list opens and closes, what the box holds, when a reload is marked pending, and
 * that focus stays in the box.
 */
#include "ComboClick.h"
#include "ControlFieldExit.h"
#include "ControlsTest.h"
#include "TypedSearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TypedSearchTest : public QObject
{
    Q_OBJECT

private:
    // A customer box between two fields. The search stands in for the LIKE
    // query: names containing the text, without regard to case.
    struct Page
    {
        QWidget window;
        QLineEdit *before = new QLineEdit;
        QComboBox *box = new QComboBox;
        QLineEdit *after = new QLineEdit;
        QStringList partners{QStringLiteral("张三"), QStringLiteral("李张"), QStringLiteral("ABC"),
                             QStringLiteral("王五")};
        // Only the search lambda raises this, so textSetByCode and leavingTheBoxEndsTyping can
        // prove that no search ran.
        int searches = 0;
        // Every text passed to the change callback, in order; rows compare its last entry with the
        // text the box finally shows.
        QStringList reactions;
        TypedSearch *search = nullptr;

        Page()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(before);
            layout->addWidget(box);
            layout->addWidget(after);
            box->setEditable(true);
            box->addItems(partners);
            // addItems leaves the first name as the edit text, so it is cleared here and each test
            // starts typing into an empty box that still holds all four items.
            box->setEditText(QString());
            // The page watches its boxes' exits before the search is made.
            FieldExitWatcher::of(box);
            search = new TypedSearch(
                box,
                [this](const QString &text) {
                    ++searches;
                    // The search is case-insensitive containment, which the rows rely on:
                    // lower-case "abc" still finds "ABC".
                    return partners.filter(text, Qt::CaseInsensitive);
                },
                [this] { return partners; });
            search->connectChange([this](const QString &text) { reactions << text; });
        }

        bool enter()
        {
            // Without an active window the tab and focus checks below mean nothing, so this
            // reports false and the caller's QVERIFY stops the test.
            if (!showActive(&window))
                return false;
            before->setFocus();
            // Focus enters by Tab from the field before, as a user's would, and the box is then
            // expected to be in typing mode.
            QTest::keyClick(before, Qt::Key_Tab);
            return box->hasFocus() && search->isTyping();
        }

        QStringList boxItems() const
        {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            return items;
        }

        // Takes the box's first QCompleter child; the list checks rely on TypedSearch having
        // created one.
        QAbstractItemView *list() const { return box->findChild<QCompleter *>()->popup(); }
    };

    // ASCII is typed, other text committed as an input method does; a name in
    // angle brackets is that key.
    static void play(QComboBox *box, const QStringList &steps)
    {
        for (const QString &step : steps) {
            if (step == QLatin1String("<Backspace>"))
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (step.at(0).unicode() < 0x80)
                QTest::keyClicks(box, step);
            else
                commitText(box, step);
        }
    }

private slots:
    void typing_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("reacted"); // the page's reaction ran for the final text
        // Whether a full reload is left pending for the next drop-down.
        QTest::addColumn<bool>("reload");

        QTest::newRow("several matches keep the list open")
            << QStringList{"张"} << true << QStringList{"张三", "李张"} << true << true;
        QTest::newRow("typing on to an exact match closes it")
            << QStringList{"张", "三"} << false << QStringList{"张三"} << true << true;
        QTest::newRow("no match closes it, no reaction")
            << QStringList{"张", "x"} << false << QStringList{"张三", "李张"} << false << true;
        // The search ignores case but closing needs an exact match, so lower-case text finds the
        // name yet leaves the list open.
        QTest::newRow("other case is no exact match") << QStringList{"abc"} << true << QStringList{"ABC"} << true << true;
        QTest::newRow("same case is") << QStringList{"ABC"} << false << QStringList{"ABC"} << true << true;
        // The trailing space is trimmed for the search but kept for the match, so the name is
        // found and the list stays open.
        QTest::newRow("search trimmed, match exact") << QStringList{"ABC "} << true << QStringList{"ABC"} << true << true;
        QTest::newRow("emptied text refills it, closed")
            << QStringList{"张", "<Backspace>"} << false << QStringList{"张三", "李张", "ABC", "王五"} << true << false;
    }

    void typing()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, open);
        QFETCH(QStringList, items);
        QFETCH(bool, reacted);
        QFETCH(bool, reload);

        Page page;
        QVERIFY(page.enter());
        play(page.box, steps);
        // Read after all steps so the reaction check compares against the text the box finally
        // shows.
        const QString text = page.box->currentText();
        QCOMPARE(page.search->isListOpen(), open);
        QCOMPARE(page.search->listItems(), items);
        QCOMPARE(!page.reactions.isEmpty() && page.reactions.last() == text, reacted);
        QCOMPARE(page.search->reloadPending(), reload);
        // Focus and typed text stay in the box while the list is open.
        QVERIFY(page.box->hasFocus());
        // The box's own items are compared only when the text was emptied, the one case where the
        // box is refilled.
        if (text.isEmpty())
            QCOMPARE(page.boxItems(), items);
    }

    void textSetByCode_data()
    {
        QTest::addColumn<bool>("typingSetByPage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("searches");
        QTest::addColumn<QStringList>("boxItems");

        const QStringList all{"张三", "李张", "ABC", "王五"};
        // Unfocused, the code-set text must not search but must still reach the reaction.
        QTest::newRow("not focused: no search, reaction runs") << false << "张" << 0 << all;
        QTest::newRow("not focused, a name no one has: reaction still runs") << false << "赵六" << 0 << all;
        // With typing set by the page even an unfocused box searches once, and the empty text
        // refills the box with every name.
        QTest::newRow("page set the typing marker, text emptied: box refilled") << true << "" << 1 << all;
    }

    void textSetByCode()
    {
        QFETCH(bool, typingSetByPage);
        QFETCH(QString, text);
        QFETCH(int, searches);
        QFETCH(QStringList, boxItems);

        Page page;
        // The box is cleared and given text before the reactions are reset, so only the change
        // under test is recorded.
        page.box->clear();
        page.box->setEditText(QStringLiteral("王"));
        page.reactions.clear();
        QVERIFY(showActive(&page.window));
        page.after->setFocus();
        // Overrides the mode that focus would give, letting the page decide whether the next code
        // change searches.
        page.search->setTyping(typingSetByPage);

        page.box->setEditText(text);
        QCOMPARE(page.searches, searches);
        QCOMPARE(page.reactions, QStringList{text});
        QVERIFY(!page.search->isListOpen());
        QCOMPARE(page.search->reloadPending(), false);
        // Without typing the box stays empty after clear(); with typing the single search refills
        // it.
        QCOMPARE(page.boxItems(), typingSetByPage ? boxItems : QStringList{});
    }

    // Picking from the list: the box takes the name (its change runs the
    // search, which closes the list) and then its click event.
    void pickFromTheList()
    {
        Page page;
        QVERIFY(page.enter());
        QSignalSpy clicks(ComboClick::of(page.box), &ComboClick::clicked);
        play(page.box, {QStringLiteral("张")});
        QVERIFY(page.search->isListOpen());

        // The first Down highlights the first hit and the second moves to the next, so Return
        // picks the second of the two matches.
        QTest::keyClick(page.list(), Qt::Key_Down);
        QTest::keyClick(page.list(), Qt::Key_Down);
        QTest::keyClick(page.list(), Qt::Key_Return);
        QCOMPARE(page.box->currentText(), QStringLiteral("李张"));
        QVERIFY(!page.search->isListOpen());
        QCOMPARE(page.reactions.last(), QStringLiteral("李张"));
        // One pick gives exactly one ComboClick click.
        QCOMPARE(clicks.count(), 1);
        // A pick made through the search leaves the full list to be reloaded on the next
        // drop-down.
        QVERIFY(page.search->reloadPending());
        QVERIFY(page.box->hasFocus());
    }

    // Every hit is listed, however many; a very long one is shown cut short
    // and picked whole.
    void longAndManyHits()
    {
        Page page;
        // 1 + 10000 = 10001 characters; inserted at the front, so it becomes the first hit.
        const QString longName = QStringLiteral("张") + QString(10000, QLatin1Char('x'));
        page.partners.insert(0, longName);
        // 50000 names with zero-padded five-digit suffixes, each containing the search text.
        for (int i = 0; i < 50000; ++i)
            page.partners << QStringLiteral("张%1").arg(i, 5, 10, QLatin1Char('0'));
        QVERIFY(page.enter());
        play(page.box, {QStringLiteral("张")});
        QVERIFY(page.search->isListOpen());
        QAbstractItemModel *shown = page.list()->model();
        // 50003 = the long name + the two original hits + the 50000 added names.
        QCOMPARE(shown->rowCount(), 50003);
        const QString firstShown = shown->index(0, 0).data(Qt::DisplayRole).toString();
        // The list shows the first 200 characters plus an ellipsis, 201 in all, while the name
        // behind it stays whole.
        QCOMPARE(firstShown.size(), 201);
        QVERIFY(longName.startsWith(firstShown.chopped(1)));
        QCOMPARE(firstShown.back(), QChar(0x2026));
        // Hits keep partner-list order: the long name, then the two original hits, so row 2 is the
        // second original one.
        QCOMPARE(shown->index(2, 0).data(Qt::DisplayRole).toString(), QStringLiteral("李张"));

        QTest::keyClick(page.list(), Qt::Key_Down);
        // One Down highlights row 0; Return must put the full 10001-character name in the box, not
        // the shortened display text.
        QTest::keyClick(page.list(), Qt::Key_Return);
        QCOMPARE(page.box->currentText(), longName);
        QVERIFY(!page.search->isListOpen());
    }

    // Enter on an open list with nothing highlighted closes it and keeps the text.
    void enterOnTheListKeepsTheTypedText()
    {
        Page page;
        QVERIFY(page.enter());
        play(page.box, {QStringLiteral("张")});
        // Return goes to the popup while no row is highlighted.
        QTest::keyClick(page.list(), Qt::Key_Return);
        QVERIFY(!page.search->isListOpen());
        QCOMPARE(page.box->currentText(), QStringLiteral("张"));
    }

    void dropDownReloadsWhenMarked_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("reloaded");

        QTest::newRow("after a search") << QStringList{"张"} << true;
        QTest::newRow("after the text was emptied") << QStringList{"张", "<Backspace>"} << false;
    }

    void dropDownReloadsWhenMarked()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, reloaded);

        Page page;
        QVERIFY(page.enter());
        play(page.box, steps);
        const QString text = page.box->currentText();
        const int reactions = page.reactions.size();
        // The new name is seen only if the drop-down calls the reload callback.
        page.partners << QStringLiteral("赵六");

        // F4 opens the combo's own drop-down, which reloads only when a reload was marked and must
        // leave the text and the reactions as they were.
        QTest::keyClick(page.box, Qt::Key_F4);
        QCOMPARE(page.boxItems().contains(QStringLiteral("赵六")), reloaded);
        QCOMPARE(page.box->currentText(), text);
        QCOMPARE(page.reactions.size(), reactions);
        // Closes the drop-down so it does not carry into the next data row.
        page.box->hidePopup();
    }

    // Leaving the box closes the list and ends typing, even while the list is
    // open (the completer eats the box's focus-out then).
    void leavingTheBoxEndsTyping()
    {
        Page page;
        QVERIFY(page.enter());
        play(page.box, {QStringLiteral("张")});
        QVERIFY(page.search->isListOpen());

        page.after->setFocus();
        QVERIFY(!page.search->isTyping());
        QVERIFY(!page.search->isListOpen());
        const int searches = page.searches;
        // Once typing has ended a code change must not search, so the count stays as it was.
        page.box->setEditText(QStringLiteral("李"));
        QCOMPARE(page.searches, searches);
    }
};

REGISTER_CONTROLS_TEST(TypedSearchTest)
#include "tst_TypedSearch.moc"
