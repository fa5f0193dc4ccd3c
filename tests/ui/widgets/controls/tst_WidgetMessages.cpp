/*
 * Checks that Messages::hint records a single box entry carrying the hint caption and the text
 * given, and that WidgetMessages::fitCaption makes a QMessageBox at least as wide as its caption
 * needs. RecordingMessages captures entries, so the hint can be checked without a dialog. The
 * sizing test shows a real box, waits until it is exposed, and compares its width with
 * captionWidth, including for empty text and for a caption far longer than the text.
 */
#include "ControlsTest.h"
#include "RecordingMessages.h"
#include "WidgetMessages.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>

// The hint box is the "提示" box; a message box is never narrower than its
// caption needs, however short its text.
class WidgetMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void hintIsTheCaptionedBox();
    void messageBoxFitsItsCaption_data();
    void messageBoxFitsItsCaption();
};

void WidgetMessagesTest::hintIsTheCaptionedBox()
{
    RecordingMessages messages;
    Messages::hint(QStringLiteral("请填写卡号和密码！"));
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().kind, QStringLiteral("box"));
    QCOMPARE(messages.entries().first().caption, QStringLiteral("提示"));
    QCOMPARE(messages.last(), QStringLiteral("请填写卡号和密码！"));
}

void WidgetMessagesTest::messageBoxFitsItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("short text") << QStringLiteral("提示") << QStringLiteral("好");
    QTest::newRow("empty text") << QStringLiteral("提示") << QString();
    QTest::newRow("long caption") << QStringLiteral("数据库结构更新失败，数据库没有改动，请稍后再试") << QStringLiteral("好");
}

void WidgetMessagesTest::messageBoxFitsItsCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok);
    // Runs before show, so the width checked once the box is exposed already includes the fit.
    WidgetMessages::fitCaption(box);
    box.show();
    // Waits until the window is exposed, so the width read below is the one actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QFontMetrics metrics(box.font());
    // captionWidth must exceed the bare caption advance in the box's font, leaving room beyond the
    // title text itself.
    QVERIFY(WidgetMessages::captionWidth(box) > metrics.horizontalAdvance(caption));
    QVERIFY2(box.width() >= WidgetMessages::captionWidth(box),
             qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(WidgetMessages::captionWidth(box))));
    box.close();
}

REGISTER_CONTROLS_TEST(WidgetMessagesTest)
#include "tst_WidgetMessages.moc"
