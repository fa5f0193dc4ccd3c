/*
 * Checks the permission bits of every file and folder the program creates. modes_data lists, per
 * row, which writer to run, the path under the test home it should leave and the mode expected
 * there. modes runs that writer in a fresh TestHome, compares the lstat mode in octal, and fails
 * if any message was recorded on the way. Two rows share "data folder" and "layout", so one run is
 * checked at two paths.
 */
#include "AppPaths.h"
#include "ColumnLayout.h"
#include "DataGrid.h"
#include "GridMemorySource.h"
#include "InstanceGuard.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "DatabaseConnection.h"
#include "WorkbookExport.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

// Nobody but the running user reads what the program writes: under the usual
// umask, folders it makes are 0700 and files it writes 0600; a folder the user
// made keeps its mode.
namespace {

// Keeps only the permission bits: 07777 covers setuid, setgid, sticky and rwx, and drops the file
// type. lstat does not follow a link, so a link reports its own mode. On failure it returns
// 0xffffffff, which no expected mode equals, so a missing path fails the comparison instead of
// passing.
unsigned modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xffffffffu;
}

}

class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
};

// With umask 022 a plain create gives 0755 folders and 0644 files. Setting it once, before every
// row, means a 0700 or 0600 result can only come from the writer asking for it.
void TestPrivateFiles::initTestCase()
{
    ::umask(022);
}

void TestPrivateFiles::modes_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("file");
    QTest::addColumn<unsigned>("mode");
    QTest::newRow("data folder the program makes") << "data folder" << "shop/books" << 0700u;
    QTest::newRow("its parent made with it") << "data folder" << "shop" << 0700u;
    // An empty file name leaves the path at the home itself. 0755 is the mode set just before the
    // writer runs, so this row checks that programFolder leaves a folder the user made unchanged.
    QTest::newRow("data folder the user made") << "user's folder" << "" << 0755u;
    QTest::newRow("new database") << "database" << "dbOffice.db" << 0600u;
    QTest::newRow("settings file made") << "settings" << "filename.ini" << 0600u;
    QTest::newRow("settings file written over (was 0644)") << "settings again" << "filename.ini" << 0600u;
    QTest::newRow("layout folder") << "layout" << "smnewcolumn" << 0700u;
    QTest::newRow("layout file") << "layout" << "smnewcolumn/cgjhcolumn.ini" << 0600u;
    QTest::newRow("export folder") << "workbook" << "导出" << 0700u;
    // The file is left empty on purpose: the path is replaced by the export's own file path once
    // the workbook is written.
    QTest::newRow("exported workbook") << "workbook" << "" << 0600u;
    QTest::newRow("start lock") << "lock" << "Kavanto.lock" << 0600u;
}

void TestPrivateFiles::modes()
{
    QFETCH(QString, what);
    QFETCH(QString, file);
    QFETCH(unsigned, mode);
    TestHome home;
    RecordingMessages messages;
    // Every row starts from a 0755 home, so the user's-folder row can tell whether the program
    // changed it.
    QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    QString path = home.file(file);

    if (what == QLatin1String("data folder")) {
        // The data-folder variable points two levels down, at folders that do not exist yet, so
        // programFolder must create both. The old value is restored afterwards so the environment
        // is unchanged for later rows.
        const QByteArray previous = qgetenv("KAVANTO_HOME");
        qputenv("KAVANTO_HOME", QFile::encodeName(home.file("shop/books")));
        QCOMPARE(AppPaths::programFolder(), home.file("shop/books"));
        qputenv("KAVANTO_HOME", previous);
    } else if (what == QLatin1String("user's folder")) {
        AppPaths::programFolder();
        path = home.path();
    } else if (what == QLatin1String("database")) {
        QVERIFY(DatabaseConnection::instance()->openDatabase());
        // The insert makes the database write to disk. Its mode is checked here, while the
        // connection is still open, and again after closing at the common check below.
        Sql::exec("INSERT INTO cydx(短信内容) VALUES('x')");
        QCOMPARE(modeOf(path), mode);
        DatabaseConnection::instance()->closeDatabase();
    } else if (what.startsWith(QLatin1String("settings"))) {
        if (what.endsWith(QLatin1String("again"))) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[Sys]\nkcsl=1\n");
            old.close();
            // A file left at 0644 before the write checks that rewriting the settings tightens the
            // mode rather than inheriting the old one.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        QVERIFY(SettingsFile().writeString("dx", "Edt_EntName", QStringLiteral("小店")));
    } else if (what == QLatin1String("layout")) {
        DataGrid grid;
        grid.setRows({"id", "商品名称"}, {{1, "笔"}});
        // Restoring the layout for cgjhcolumn.ini must leave the folder and file named in the two
        // layout rows.
        restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths);
    } else if (what == QLatin1String("workbook")) {
        RecordingDesktop desktop;
        WorkbookExport excel;
        excel.createFile();
        QVERIFY(excel.fileCreated());
        excel.exportDataSet(GridMemorySource({"商品名称", "数量"}, {{"笔", 2}}));
        // A non-empty file shows the workbook was written, not only created.
        QVERIFY(QFileInfo(excel.filePath()).size() > 0);
        if (file.isEmpty())
            path = excel.filePath();
    } else if (what == QLatin1String("lock")) {
        // The lock is looked for in the home; the guard must still hold it when the mode is read
        // below.
        InstanceGuard guard(home.path());
        QVERIFY(guard.acquire());
    }
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    // Comparing octal texts makes a failure print 644 against 600, rather than the decimal 420
    // against 384.
    QCOMPARE(QString::number(modeOf(path), 8), QString::number(mode, 8));
    // A writer that left the right mode but recorded any message still fails the row.
    QVERIFY(messages.entries().isEmpty());
}

QTEST_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
