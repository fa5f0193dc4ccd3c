/*
 * Runs both dialog test classes under one QApplication and returns nonzero if either reports a
 * failure.
 */
#include <QApplication>
#include <QtTest>

#include "DialogTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        SettingsDialogsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ProductLookupTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
