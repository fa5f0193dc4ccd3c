#include "ByteKeyIndex.h"

#include <QTest>

// The profit run numbers products and people through this index; a wrong
// number would add one product's sales to another.
class ByteKeyIndexTest : public QObject
{
    Q_OBJECT
private slots:
    void numbersKeysInFirstSeenOrder();
};

void ByteKeyIndexTest::numbersKeysInFirstSeenOrder()
{
    ByteKeyIndex index;
    bool added = false;
    // The empty key (a null person), prefixes of one another, and enough keys
    // to make the table grow several times while earlier keys are looked up.
    QCOMPARE(index.indexOf(QByteArray(), &added), 0);
    QVERIFY(added);
    QCOMPARE(index.indexOf(QByteArray("ab"), &added), 1);
    QCOMPARE(index.indexOf(QByteArray("abc"), &added), 2);
    QCOMPARE(index.indexOf(QByteArray("a"), &added), 3);
    QVERIFY(added);
    QCOMPARE(index.indexOf(QByteArray("ab"), &added), 1);
    QVERIFY(!added);
    QCOMPARE(index.indexOf(QByteArray(), &added), 0);
    QVERIFY(!added);
    for (int i = 0; i < 5000; ++i) {
        const QByteArray key = QByteArray::number(i) + QByteArray(i % 17, 'x');
        QCOMPARE(index.indexOf(key, &added), 4 + i);
        QVERIFY(added);
        const int earlier = i / 2;
        QCOMPARE(index.indexOf(QByteArray::number(earlier) + QByteArray(earlier % 17, 'x'), &added), 4 + earlier);
        QVERIFY(!added);
    }
    QCOMPARE(index.size(), 5004);
    QCOMPARE(index.indexOf(QByteArray("abc")), 2);
}

QTEST_GUILESS_MAIN(ByteKeyIndexTest)
#include "tst_byte_key_index.moc"
