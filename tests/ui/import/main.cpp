/*
 * Runs the three import test suites in turn under one QApplication and exits with the sum of their
 * results.
 */
#include <QApplication>
#include <QtTest>

int runExcelImportTests(int argc, char **argv);
int runImportWindowTests(int argc, char **argv);
int runWorkbookReadingTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = runExcelImportTests(argc, argv);
    failed += runImportWindowTests(argc, argv);
    failed += runWorkbookReadingTests(argc, argv);
    return failed;
}
