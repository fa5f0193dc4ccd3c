/*
 * Runs each grid test class in turn with the same command line. It returns the sum of their
 * failure counts, so any nonzero exit means some test failed.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

// Factories defined in each test class's own file.
QObject *newGridFormatTest();
QObject *newGridSourceTest();
QObject *newDataGridTest();
QObject *newColumnLayoutTest();
QObject *newGridPrintTest();

// Runs every test class of the grid area; each gets the command line.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newGridFormatTest());
    tests.emplace_back(newGridSourceTest());
    tests.emplace_back(newDataGridTest());
    tests.emplace_back(newColumnLayoutTest());
    tests.emplace_back(newGridPrintTest());
    int failed = 0;
    for (const auto &test : tests)
        failed += QTest::qExec(test.get(), argc, argv);
    return failed;
}
