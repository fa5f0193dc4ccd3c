#include "ControlsTest.h"
#include "FlowLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class FlowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // A row of buttons put into a flow: one line where the window is wide
    // enough, more lines in a narrow one, order kept and nothing beyond the
    // window's edge; the widget below moves down to make room.
    void wrapsARowInANarrowWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("narrow") << 300 << false;
    }

    void wrapsARowInANarrowWindow()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *row = new QHBoxLayout;
        QList<QPushButton *> buttons;
        for (int i = 0; i < 8; ++i) {
            buttons << new QPushButton(QStringLiteral("按钮%1(F%1)").arg(i + 1));
            row->addWidget(buttons.last());
        }
        row->addStretch();
        column->addLayout(row);
        auto *below = new QPushButton(QStringLiteral("下面"));
        column->addWidget(below);
        column->addStretch();
        FlowLayout::wrap(row);
        window.resize(width, 400);
        QVERIFY(showActive(&window));

        int lines = 1;
        for (int i = 1; i < buttons.size(); ++i) {
            const QRect before = buttons[i - 1]->geometry();
            const QRect now = buttons[i]->geometry();
            if (now.top() > before.top()) {
                ++lines;
                QCOMPARE(now.left(), buttons[0]->geometry().left());
            } else {
                QVERIFY(now.left() > before.right());
            }
            QVERIFY(window.rect().contains(now));
            QCOMPARE(now.size(), buttons[i]->sizeHint());
        }
        QCOMPARE(lines == 1, oneLine);
        QVERIFY(below->geometry().top() > buttons.last()->geometry().bottom());
    }
};

REGISTER_CONTROLS_TEST(FlowLayoutTest)
#include "tst_FlowLayout.moc"
