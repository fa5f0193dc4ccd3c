/*
 * Runs both test classes under one QApplication and ORs their results, so any failing class gives
 * a nonzero exit.
 */
#include <QApplication>
#include <QtTest>

#include "SideWindowTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        RepaymentTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        PartnerDialogTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
