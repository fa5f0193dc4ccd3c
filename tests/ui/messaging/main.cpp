/*
 * Runs the four messaging test classes in turn under one QApplication and ORs their results, so
 * any failure gives a nonzero exit status.
 */
#include <QApplication>
#include <QtTest>

#include "MessagingTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        PhrasesTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        AccountTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        GroupSmsPlanTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        GroupSmsWindowTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
