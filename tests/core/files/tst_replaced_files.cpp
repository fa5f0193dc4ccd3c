/*
 * Makes one step of a whole-file replacement fail, for each of five writers, and checks what is
 * left. failedStep_data crosses the five writers with five failing steps, and pairs each step with
 * the cause text the message must carry. failedStep seeds the old file and records its inode, then
 * runs the writer while a FaultyFileCalls object is alive. Afterwards it requires the same bytes
 * on the same inode (or still no file where there was none), no .saving- file anywhere under the
 * home, and the exact message.
 */
#include "FileBytes.h"
#include "AppPaths.h"
#include "ColumnLayout.h"
#include "FaultyFileCalls.h"
#include "DataGrid.h"
#include "EnglishWords.h"
#include "RecordingMessages.h"
#include "ReportNames.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "ReportTemplateUpgrades.h"
#include "SettingsFile.h"
#include "TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

// Every file the program replaces whole (a template saved from the designer,
// an earlier default upgraded, a default installed, filename.ini, a column
// layout) meets a failing step the same way: the old file as it was, no
// scratch file left, and the cause said in Chinese in the writer's own
// message.
namespace {

// Returns 0 when lstat fails, so a file that vanished never matches the inode it had.
ino_t inodeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Walks every subfolder, hidden and system entries included. It collects each name containing
// .saving-, which the test counts as a leftover scratch file.
QStringList scratchFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        // A substring match catches the marker anywhere in the full path, whatever the prefix or
        // suffix around it.
        if (name.contains(QLatin1String(".saving-")))
            found << name;
    }
    return found;
}

}

class TestReplacedFiles : public QObject
{
    Q_OBJECT
private slots:
    void failedStep_data();
    void failedStep();
};

void TestReplacedFiles::failedStep_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("cause");
    // The fsync and rename failures share one cause text; the cross-device step has its own.
    const QList<std::pair<const char *, const char *>> steps{
        {"open", "没有权限"},
        {"disk full", "磁盘已满"},
        {"fsync", "磁盘读写出错"},
        {"rename", "磁盘读写出错"},
        {"cross device", "文件不能在不同的磁盘（分区）之间直接改名移动"}};
    // Five writers by five steps gives 25 rows, tagged "writer, step".
    for (const char *writer : {"designer save", "upgrade", "installer", "settings", "layout"}) {
        for (const auto &[step, cause] : steps)
            QTest::addRow("%s, %s", writer, step) << writer << step << QString::fromUtf8(cause);
    }
}

void TestReplacedFiles::failedStep()
{
    QFETCH(QString, writer);
    QFETCH(QString, step);
    QFETCH(QString, cause);
    TestHome home;
    RecordingMessages messages;
    DataGrid grid;
    grid.setRows({"id", "商品名称"}, {{1, "笔"}});
    QString path;
    QByteArray old = "旧的内容";
    if (writer == QLatin1String("designer save")) {
        path = AppPaths::filePath(QStringLiteral("XSDJ.chm"));
    } else if (writer == QLatin1String("upgrade")) {
        path = AppPaths::filePath(QStringLiteral("XSDJ.chm"));
        // The upgrade row starts from an earlier default template taken from the fixtures, not
        // from arbitrary text. The fixture must be found and non-empty.
        old = fileBytes(QFINDTESTDATA("../../reports/fixtures/earlier-defaults/XSDJ.chm"));
        QVERIFY(!old.isEmpty());
    } else if (writer == QLatin1String("installer")) {
        path = AppPaths::filePath(ReportNames::templateFiles().first());
        old.clear(); // nothing there before
    } else if (writer == QLatin1String("settings")) {
        path = SettingsFile().path();
        old = "[Sys]\nTitle=旧店\n";
    } else {
        path = ColumnLayout::filePath(QStringLiteral("cgjhcolumn.ini"));
        // The layout is saved once for real, so old holds exactly what saveColumnLayout writes.
        // Widening column 1 to 222 makes the save that fails below an actual change.
        QVERIFY(saveColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
        old = fileBytes(path);
        grid.setColumnWidth(1, 222);
    }
    // The layout file already exists from the real save. An empty old (the installer row) writes
    // nothing, so that row later expects the path to be absent.
    if (writer != QLatin1String("layout") && !old.isEmpty())
        QVERIFY(writeFileBytes(path, old));
    // Taken before the fault is armed. A replacement by rename would give the path a new inode
    // even when the bytes came out equal.
    const ino_t before = inodeOf(path);

    QString error;
    {
        // The fault lasts only for this block, so the checks after it run on ordinary file calls.
        FaultyFileCalls fault(step);
        if (writer == QLatin1String("designer save")) {
            QVERIFY(!ReportTemplateFile::save(ReportTemplate(), path, &error));
        } else if (writer == QLatin1String("upgrade")) {
            // An empty list means the upgrade reports no template as replaced.
            QVERIFY(ReportTemplateUpgrades::replaceUntouchedDefaults().isEmpty());
        } else if (writer == QLatin1String("installer")) {
            const QStringList copied = ReportTemplateInstaller::installMissing();
            QVERIFY(!copied.contains(QFileInfo(path).fileName()));
            // Every template except the one at path was copied, so the failure stayed with that
            // single file.
            QCOMPARE(copied.size(), ReportNames::templateFiles().size() - 1);
        } else if (writer == QLatin1String("settings")) {
            QVERIFY(!SettingsFile().writeString("Sys", "Title", QStringLiteral("新店")));
            QCOMPARE(messages.entries().size(), 1);
            error = messages.last();
        } else {
            QVERIFY(!saveColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
            QCOMPARE(messages.entries().size(), 1);
            error = messages.last();
        }
        // Proves the faulty step was actually reached, so a writer that never tried the step
        // cannot pass by doing nothing.
        QVERIFY(FaultyFileCalls::struck());
    }

    // The installer row had no file before, so the failed install must leave none.
    if (old.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(inodeOf(path), before);
    }
    // Compared with an empty list so that a failure prints every leftover scratch path.
    QCOMPARE(scratchFiles(home.path()), QStringList());
    // Messages show the path with native separators, so the expected text is built the same way.
    const QString shown = QDir::toNativeSeparators(path);
    if (writer == QLatin1String("designer save"))
        QCOMPARE(error, QStringLiteral("报表模板 XSDJ.chm 没有保存：") + cause);
    else if (writer == QLatin1String("settings"))
        QCOMPARE(error, QStringLiteral("设置保存失败：文件“%1”不能写入（%2），设置没有改变。").arg(shown, cause));
    else if (writer == QLatin1String("layout"))
        QCOMPARE(error, QStringLiteral("列宽保存失败：%1\n%2").arg(shown, cause));
    else
        QVERIFY(messages.entries().isEmpty());
    // The path and file name are passed to englishWords as exceptions, so only English wording
    // elsewhere in the message fails the check.
    QVERIFY2(englishWords(error, {shown, QFileInfo(path).fileName()}).isEmpty(), qPrintable(error));
}

QTEST_MAIN(TestReplacedFiles)
#include "tst_replaced_files.moc"
