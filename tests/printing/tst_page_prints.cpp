/*
 * Runs QtTest over a test class that declares no test slots.
 */
#include <QtTest>
class TestPagePrints : public QObject { Q_OBJECT };
QTEST_MAIN(TestPagePrints)
#include "tst_page_prints.moc"
