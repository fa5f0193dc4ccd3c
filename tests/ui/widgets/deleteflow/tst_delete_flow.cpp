/*
 * Checks DeleteFlow::run across row-picking rules, dialog answers, delete results and per-window
 * texts, with RecordingMessages answering the question and recording every text. Each data row
 * gives the ids the delete callback should receive, the recorded question and message, and the
 * expected Outcome; the clicked row is always 9. The callback records its argument and then either
 * reports every id removed, reports none, or throws, and run must turn each of these into the
 * matching message and outcome. captionIsTheWindows checks that confirmAndRemove puts the window's
 * caption on both the question and the success message.
 */
#include "DeleteFlow.h"
#include "RecordingMessages.h"

#include <QtTest>
#include <stdexcept>

using DeleteChoice::Rule;
using DeleteFlow::Outcome;

namespace {
// What the delete itself does in a case.
enum class Removal { All, None, Throws };
// The windows' option sets.
enum class Variant { Plain, Movements, NamedUser, SilentSuccess };

// Starts from default options; Plain keeps them all, Movements swaps in its own success and
// nothing-deleted texts, and NamedUser and SilentSuccess clear the success text so a successful
// delete shows no message.
DeleteFlow::Options options(Variant v)
{
    DeleteFlow::Options o;
    switch (v) {
    case Variant::Plain: break;
    case Variant::Movements:
        o.success = QStringLiteral("删除采购记录成功！");
        o.nothingDeleted = QStringLiteral("要删除的记录已不存在，没有删除任何记录。");
        break;
    case Variant::NamedUser:
        o.singleQuestion = QStringLiteral("您确定要删除用户a ( 甲)吗！");
        o.success.clear();
        break;
    case Variant::SilentSuccess: o.success.clear(); break;
    }
    return o;
}
}

// Registers the enums and Outcome with the meta-type system so QTest data columns can carry them.
Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(Removal)
Q_DECLARE_METATYPE(Variant)
Q_DECLARE_METATYPE(Outcome)

class DeleteFlowTest : public QObject
{
    Q_OBJECT
private slots:
    void run_data()
    {
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<Removal>("removal");
        QTest::addColumn<QList<qint64>>("removed"); // what the delete is given; empty: not called
        QTest::addColumn<QStringList>("texts");      // question, then the message
        QTest::addColumn<Outcome>("outcome");

        const QString one = QStringLiteral("您确定要删除这条记录吗？！");
        const QString two = QStringLiteral("您确定要删除选中的这2条记录吗？！");
        const QString ok = QStringLiteral("删除记录成功！");
        const QString failed = QStringLiteral("数据处理失败！");
        using L = QList<qint64>;
        // Clicked row: 9.
        QTest::newRow("selected-else-clicked: one selected row wins")
            << Rule::SelectedElseClicked << L{4} << Variant::Plain << true << Removal::All << L{4}
            << QStringList{one, ok} << Outcome::Deleted;
        QTest::newRow("selected-else-clicked: nothing selected takes the click")
            << Rule::SelectedElseClicked << L{} << Variant::Plain << true << Removal::All << L{9}
            << QStringList{one, ok} << Outcome::Deleted;
        // With SeveralElseClicked a lone selected row is ignored and the clicked row 9 is deleted.
        QTest::newRow("several-else-clicked: one selected row does not override the click")
            << Rule::SeveralElseClicked << L{4} << Variant::Plain << true << Removal::All << L{9}
            << QStringList{one, ok} << Outcome::Deleted;
        // Two selected rows bring the counted question and are passed to the delete together.
        QTest::newRow("several-else-clicked: several selected")
            << Rule::SeveralElseClicked << L{4, 5} << Variant::Plain << true << Removal::All << L{4, 5}
            << QStringList{two, ok} << Outcome::Deleted;
        // A No answer means the callback never runs, which the empty removed list shows, and only
        // the question is recorded.
        QTest::newRow("No deletes nothing and says nothing")
            << Rule::SelectedElseClicked << L{4, 5} << Variant::Plain << false << Removal::All << L{}
            << QStringList{two} << Outcome::Declined;
        // The callback returns 0, so run reports NothingDeleted with the generic failure text.
        QTest::newRow("nothing went") << Rule::SeveralElseClicked << L{} << Variant::Plain << true << Removal::None
                                      << L{9} << QStringList{one, failed} << Outcome::NothingDeleted;
        // The thrown exception is caught by run and reported as Failed, with the same failure
        // text.
        QTest::newRow("the engine refused") << Rule::SeveralElseClicked << L{} << Variant::Plain << true
                                            << Removal::Throws << L{9} << QStringList{one, failed} << Outcome::Failed;
        QTest::newRow("movement texts: deleted")
            << Rule::SelectedElseClicked << L{} << Variant::Movements << true << Removal::All << L{9}
            << QStringList{one, QStringLiteral("删除采购记录成功！")} << Outcome::Deleted;
        QTest::newRow("movement texts: already gone")
            << Rule::SelectedElseClicked << L{} << Variant::Movements << true << Removal::None << L{9}
            << QStringList{one, QStringLiteral("要删除的记录已不存在，没有删除任何记录。")} << Outcome::NothingDeleted;
        QTest::newRow("movement texts: refused") << Rule::SelectedElseClicked << L{} << Variant::Movements << true
                                                 << Removal::Throws << L{9} << QStringList{one, failed}
                                                 << Outcome::Failed;
        // The named question replaces the single-record one, and with the success text cleared
        // only the question is recorded.
        QTest::newRow("named single question, success left to the window")
            << Rule::SeveralElseClicked << L{4} << Variant::NamedUser << true << Removal::All << L{9}
            << QStringList{QStringLiteral("您确定要删除用户a ( 甲)吗！")} << Outcome::Deleted;
        // With two records the counted question is used instead of the named one.
        QTest::newRow("the named question is for one record only")
            << Rule::SeveralElseClicked << L{4, 5} << Variant::NamedUser << true << Removal::All << L{4, 5}
            << QStringList{two} << Outcome::Deleted;
        // Clearing the success text silences only success; a delete that removes nothing still
        // shows the failure text.
        QTest::newRow("silent success still reports a failure")
            << Rule::SeveralElseClicked << L{} << Variant::SilentSuccess << true << Removal::None << L{9}
            << QStringList{one, failed} << Outcome::NothingDeleted;
    }

    void run()
    {
        QFETCH(Rule, rule);
        QFETCH(QList<qint64>, selected);
        QFETCH(Variant, variant);
        QFETCH(bool, yes);
        QFETCH(Removal, removal);
        QFETCH(QList<qint64>, removed);
        QFETCH(QStringList, texts);
        QFETCH(Outcome, outcome);

        RecordingMessages messages;
        messages.answer(yes);
        // Stays empty unless the callback runs, matching the empty removed list of a declined row.
        QList<qint64> given;
        const DeleteFlow::Result r = DeleteFlow::run<qint64>(
            rule, selected, 9, options(variant), [&](const QList<qint64> &ids) {
                given = ids;
                if (removal == Removal::Throws)
                    throw std::runtime_error("refused");
                // All reports as many deletions as ids given, so on success r.deleted equals the
                // size of removed.
                return removal == Removal::All ? int(ids.size()) : 0;
            });
        QCOMPARE(given, removed);
        QCOMPARE(messages.texts(), texts);
        // Every dialog in these rows carries the default caption.
        for (const RecordingMessages::Entry &e : messages.entries())
            QCOMPARE(e.caption, QStringLiteral("提示"));
        QCOMPARE(r.outcome, outcome);
        // Only a Deleted outcome carries a count; every other outcome reports 0.
        QCOMPARE(r.deleted, outcome == Outcome::Deleted ? int(removed.size()) : 0);
        // confirmed() must mirror the recorded Yes or No answer.
        QCOMPARE(r.confirmed(), yes);
    }

    void captionIsTheWindows()
    {
        RecordingMessages messages;
        messages.answer(true);
        DeleteFlow::Options o;
        o.caption = QStringLiteral("信息");
        // A single id with a callback that reports one removal, which yields the question followed
        // by the success message.
        DeleteFlow::confirmAndRemove<QString>({QStringLiteral("a")}, o, [](const QStringList &) { return 1; });
        // Two entries, question then success, each expected to carry the window's caption and not
        // the default one.
        QCOMPARE(messages.entries().size(), 2);
        QCOMPARE(messages.entries().at(0).caption, QStringLiteral("信息"));
        QCOMPARE(messages.entries().at(1).caption, QStringLiteral("信息"));
    }
};

QTEST_GUILESS_MAIN(DeleteFlowTest)
#include "tst_delete_flow.moc"
