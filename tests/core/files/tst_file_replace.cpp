/*
 * Tests FileReplace::replaceWhole and FileReplace::removeScratchFiles in temporary folders,
 * comparing bytes, mode, inode and the folder listing before and after each call. Faults come from
 * FaultyFileCalls, or from a FileCalls table of open, pwrite, fsync and rename that is installed
 * with FileCalls::install and removed with install(nullptr) right after the call. The recording
 * table in stepsInDurableOrder writes into g_calls, g_folder and g_names, so that test resets all
 * three before installing it. Each failure row checks the exact cause text that replaceWhole
 * reports through its last argument.
 */
#include "FaultyFileCalls.h"
#include "FileBytes.h"
#include "FileCalls.h"
#include "FileReplace.h"
#include "OtherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A file replaced whole is the old file or the new one, never a part of
// either, whichever step fails; no scratch file is left; the cause is said in
// the user's words.
namespace {

// The old content. A refused or failed replacement must still show exactly these bytes under the
// name.
const QByteArray kOld = "[Sys]\nTitle=旧店\n";

// Chmod after the write sets the mode exactly, whatever the umask is. A failed QVERIFY here
// returns only from this helper, but it still marks the running test as failed.
void writeAll(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QVERIFY(writeFileBytes(path, bytes));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// lstat reports on a link itself, not its target, so inode and mode show whether the name was
// swapped. A missing path leaves the struct zeroed, so two stats of a missing name compare equal.
struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Hidden and System widen the listing so that a leftover of an unusual type or name still shows in
// the comparisons.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every call the replacement makes, in order: "open <name>", "write", "fsync
// <name>", "rename <from> <to>", with names relative to the folder.
QStringList g_calls;
// The folder that relative() measures from. It is set before the recording table is installed.
QString g_folder;
// Maps each descriptor returned by open to its relative name, so write and fsync entries name a
// file. It is cleared per run so an old descriptor number can't carry a stale name.
QHash<int, QString> g_names;

// The folder itself comes out as ".", which is why the expected call list ends with "open ." and
// "fsync .".
QString relative(const char *path)
{
    return QDir(g_folder).relativeFilePath(QFile::decodeName(path));
}

}

class TestFileReplace : public QObject
{
    Q_OBJECT
private slots:
    void eachFailedStepKeepsTheOldFile_data();
    void eachFailedStepKeepsTheOldFile();
    void stepsInDurableOrder();
    void rules_data();
    void rules();
    void anotherUsersFile();
    void scratchFilesLeftByACrash_data();
    void scratchFilesLeftByACrash();
};

// Each step name is handed to FaultyFileCalls. The cause is the exact text replaceWhole must
// report for that fault.
void TestFileReplace::eachFailedStepKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("cause"); // empty: the replacement succeeds
    QTest::newRow("scratch file refused") << "open"
                                          << "没有权限";
    QTest::newRow("write fails") << "write"
                                 << "磁盘读写出错";
    QTest::newRow("disk full") << "disk full"
                               << "磁盘已满";
    QTest::newRow("every write meets a full device") << "full device"
                                                     << "磁盘已满";
    QTest::newRow("flush fails") << "fsync"
                                 << "磁盘读写出错";
    QTest::newRow("rename fails") << "rename"
                                  << "磁盘读写出错";
    // Half the bytes taken: the rest follow in a second write.
    QTest::newRow("short write") << "short write"
                                 << "";
}

void TestFileReplace::eachFailedStepKeepsTheOldFile()
{
    QFETCH(QString, step);
    QFETCH(QString, cause);
    // The new content is many times larger than kOld, so a partial or short write leaves bytes
    // that can't pass the fileBytes comparison.
    const QByteArray bytes = QByteArray("[Sys]\nTitle=新店\n").repeated(1000);
    // Every fault is tried twice: over an existing 0640 file, and where no file exists yet.
    for (const bool oldFile : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("filename.ini");
        if (oldFile)
            writeAll(path, kOld, 0640);
        // Taken before the call so that inode and mode can show afterwards that the old file was
        // neither renamed over nor chmodded.
        const struct stat before = statOf(path);
        QString said;
        bool ok = false;
        {
            // The fault guard lives only for this block. struck() is checked while the guard is
            // alive, so a row whose fault never fired can't pass unnoticed.
            FaultyFileCalls fault(step);
            ok = FileReplace::replaceWhole(path, bytes, {FileReplace::Links::Follow, FileReplace::Mode::Kept}, &said);
            QVERIFY(FaultyFileCalls::struck());
        }
        const char *context = oldFile ? "over an old file" : "a new file";
        if (cause.isEmpty()) {
            QVERIFY2(ok, qPrintable(said));
            QCOMPARE(fileBytes(path), bytes);
            // Mode::Kept carries 0640 over from the old file. A file with nothing before it gets
            // 0600.
            QCOMPARE(statOf(path).st_mode & 07777, mode_t(oldFile ? 0640 : 0600));
            QCOMPARE(folderEntries(dir.path()), QStringList{"filename.ini"});
            continue;
        }
        QVERIFY2(!ok, context);
        QCOMPARE(said, cause);
        if (oldFile) {
            QCOMPARE(fileBytes(path), kOld);
            // The same inode proves the name still points at the original file, not at a copy with
            // equal bytes.
            QCOMPARE(statOf(path).st_ino, before.st_ino);
            QCOMPARE(statOf(path).st_mode, before.st_mode);
            QCOMPARE(folderEntries(dir.path()), QStringList{"filename.ini"});
        } else {
            // With no old file, a failure leaves nothing at all: neither the target name nor a
            // scratch file.
            QVERIFY2(folderEntries(dir.path()).isEmpty(), qPrintable(folderEntries(dir.path()).join(' ')));
        }
    }
}

// The bytes are on the disk before the new file takes the name, and the
// folder is flushed after, so a power cut at any moment leaves a whole file.
void TestFileReplace::stepsInDurableOrder()
{
    QTemporaryDir dir;
    g_folder = dir.path();
    g_calls.clear();
    g_names.clear();
    const QString path = dir.filePath("XSDJ.chm");
    writeAll(path, kOld, 0600);
    // Each wrapper logs and then forwards to FileCalls::system(). open logs after its call so the
    // new descriptor can be named. The lambdas capture nothing, so the log and the names live in
    // the globals.
    FileCalls recording{
        [](const char *file, int flags, mode_t mode) {
            const int fd = FileCalls::system().open(file, flags, mode);
            g_names.insert(fd, relative(file));
            g_calls << QStringLiteral("open ") + relative(file);
            return fd;
        },
        [](int fd, const void *data, size_t size, off_t offset) {
            g_calls << QStringLiteral("write ") + g_names.value(fd);
            return FileCalls::system().pwrite(fd, data, size, offset);
        },
        [](int fd) {
            g_calls << QStringLiteral("fsync ") + g_names.value(fd);
            return FileCalls::system().fsync(fd);
        },
        [](const char *from, const char *to, unsigned flags) {
            g_calls << QStringLiteral("rename %1 %2").arg(relative(from), relative(to));
            return FileCalls::system().rename(from, to, flags);
        },
    };
    FileCalls::install(&recording);
    QString said;
    const bool ok = FileReplace::replaceWhole(path, "{}", {FileReplace::Links::Follow, FileReplace::Mode::Kept}, &said);
    // Uninstalled before any check, since a failing QVERIFY returns at once and would leave the
    // recording table in place.
    FileCalls::install(nullptr);
    QVERIFY2(ok, qPrintable(said));
    // Six calls: scratch open, write, fsync, rename, then open and fsync of the folder. With a
    // single write of the two bytes "{}", any extra write or flush breaks this count.
    QCOMPARE(g_calls.size(), 6);
    // mid(5) drops "open " from the first entry, leaving the scratch name.
    const QString scratch = g_calls.at(0).mid(5);
    // The scratch file sits in the same folder as the target, beside it, under the target's name
    // plus a suffix.
    QVERIFY2(scratch.startsWith("XSDJ.chm.") && !scratch.contains('/'), qPrintable(scratch));
    // The scratch bytes are flushed before the rename, and the folder is flushed after it. Either
    // flush out of place fails this comparison.
    QCOMPARE(g_calls,
             QStringList({"open " + scratch, "write " + scratch, "fsync " + scratch, "rename " + scratch + " XSDJ.chm",
                          "open .", "fsync ."}));
    QCOMPARE(fileBytes(path), QByteArray("{}"));
}

void TestFileReplace::rules_data()
{
    // Each row sets the three rules, with what lies under the name beforehand. An empty cause
    // means the write succeeds, and newMode is then the mode of the file that received the bytes.
    QTest::addColumn<QString>("found");    // what is under the name before
    QTest::addColumn<QString>("links");    // follow / refuse
    QTest::addColumn<QString>("mode");     // private / kept
    QTest::addColumn<QString>("existing"); // replace / keep
    QTest::addColumn<QString>("cause");    // empty: written
    QTest::addColumn<unsigned>("newMode"); // of the file written

    QTest::newRow("new file, private") << "nothing"
                                       << "follow"
                                       << "private"
                                       << "replace"
                                       << "" << 0600u;
    QTest::newRow("new file, mode kept") << "nothing"
                                         << "follow"
                                         << "kept"
                                         << "replace"
                                         << "" << 0600u;
    // Mode::Private narrows an existing 0644 file to 0600.
    QTest::newRow("file narrowed to 0600") << "file 0644"
                                           << "follow"
                                           << "private"
                                           << "replace"
                                           << "" << 0600u;
    QTest::newRow("file keeps 0640") << "file 0640"
                                     << "follow"
                                     << "kept"
                                     << "replace"
                                     << "" << 0640u;
    // Following a link writes into books/XSDJ.chm and keeps that target's 0644. The link in front
    // stays a link.
    QTest::newRow("link followed, target's mode kept") << "link to file 0644"
                                                       << "follow"
                                                       << "kept"
                                                       << "replace"
                                                       << "" << 0644u;
    QTest::newRow("link to a link followed") << "link to link"
                                             << "follow"
                                             << "kept"
                                             << "replace"
                                             << "" << 0644u;
    QTest::newRow("link refused") << "link to file 0644"
                                  << "refuse"
                                  << "kept"
                                  << "replace"
                                  << "这是一个链接，程序不经链接写入" << 0u;
    QTest::newRow("links in a ring") << "ring"
                                     << "follow"
                                     << "kept"
                                     << "replace"
                                     << "链接层数太多" << 0u;
    QTest::newRow("link into a missing folder") << "dangling link"
                                                << "follow"
                                                << "kept"
                                                << "replace"
                                                << "文件或文件夹不存在" << 0u;
    QTest::newRow("folder under the name") << "folder"
                                           << "follow"
                                           << "kept"
                                           << "replace"
                                           << "这是一个文件夹" << 0u;
    // Existing::Keep only creates: an existing file is a refusal, and a missing name is made.
    QTest::newRow("only new: file there kept") << "file 0644"
                                               << "refuse"
                                               << "private"
                                               << "keep"
                                               << "已经有这个名字的文件" << 0u;
    QTest::newRow("only new: dangling link kept") << "dangling link"
                                                  << "refuse"
                                                  << "private"
                                                  << "keep"
                                                  << "这是一个链接，程序不经链接写入" << 0u;
    QTest::newRow("only new: made") << "nothing"
                                    << "refuse"
                                    << "private"
                                    << "keep"
                                    << "" << 0600u;
}

// The caller's rules: a link followed (its target replaced, the link kept) or
// refused; the mode made private or kept; an existing file replaced or kept.
// Whatever is refused is left exactly as it was.
void TestFileReplace::rules()
{
    QFETCH(QString, found);
    QFETCH(QString, links);
    QFETCH(QString, mode);
    QFETCH(QString, existing);
    QFETCH(QString, cause);
    QFETCH(unsigned, newMode);
    QTemporaryDir dir;
    // Link targets live in "books", so a followed link writes into another folder than the name's.
    QVERIFY(QDir(dir.path()).mkdir("books"));
    const QString path = dir.filePath("XSDJ.chm");
    const QString target = dir.filePath("books/XSDJ.chm");
    // The file whose bytes and mode change: the name itself, or a link's final target.
    QString written = path;
    if (found.startsWith("file ")) {
        writeAll(path, kOld, found.endsWith("0644") ? 0644 : 0640);
    } else if (found == QLatin1String("link to file 0644")) {
        writeAll(target, kOld, 0644);
        QVERIFY(QFile::link(target, path));
        written = target;
    } else if (found == QLatin1String("link to link")) {
        writeAll(target, kOld, 0644);
        QVERIFY(QFile::link(target, dir.filePath("books/middle")));
        // A relative link, resolved from the folder of the name: XSDJ.chm → books/middle →
        // books/XSDJ.chm.
        QCOMPARE(::symlink("books/middle", QFile::encodeName(path).constData()), 0);
        written = target;
    } else if (found == QLatin1String("ring")) {
        // books/ring points back to ../XSDJ.chm, and XSDJ.chm points to books/ring, so following
        // them never ends.
        QCOMPARE(::symlink("../XSDJ.chm", QFile::encodeName(dir.filePath("books/ring")).constData()), 0);
        QCOMPARE(::symlink("books/ring", QFile::encodeName(path).constData()), 0);
    } else if (found == QLatin1String("dangling link")) {
        // The "gone" folder is never made, so the link leads nowhere.
        QVERIFY(QFile::link(dir.filePath("gone/XSDJ.chm"), path));
    } else if (found == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkpath("XSDJ.chm/inside"));
    }
    // Both folders are listed, because a followed link's target sits in "books".
    const QStringList entriesBefore = folderEntries(dir.path()) + folderEntries(dir.filePath("books"));
    const struct stat pathBefore = statOf(path);
    const QByteArray targetBefore = fileBytes(target);

    FileReplace::Rules rules;
    rules.links = links == QLatin1String("follow") ? FileReplace::Links::Follow : FileReplace::Links::Refuse;
    rules.mode = mode == QLatin1String("kept") ? FileReplace::Mode::Kept : FileReplace::Mode::Private;
    rules.existing = existing == QLatin1String("keep") ? FileReplace::Existing::Keep : FileReplace::Existing::Replace;
    // A 0277 umask takes group and other bits and the owner's write bit; a file made with 0666
    // this way would come out 0400. The 0600 expected for new files shows that the mode is set
    // regardless of the umask.
    const mode_t umaskBefore = ::umask(0277); // a new file is 0600 even so
    QString said;
    const bool ok = FileReplace::replaceWhole(path, "新的", rules, &said);
    ::umask(umaskBefore);

    const QStringList entriesAfter = folderEntries(dir.path()) + folderEntries(dir.filePath("books"));
    if (cause.isEmpty()) {
        QVERIFY2(ok, qPrintable(said));
        QCOMPARE(fileBytes(path), QByteArray("新的"));
        // Checked on the written file, because statOf uses lstat and a link's own mode is not the
        // file's.
        QCOMPARE(unsigned(statOf(written).st_mode & 07777), newMode);
        // The name stays a link exactly when a link was followed.
        QCOMPARE(QFileInfo(path).isSymLink(), written != path);
        // Only a new name adds an entry. Any other successful write leaves both listings as they
        // were.
        if (found != QLatin1String("nothing"))
            QCOMPARE(entriesAfter, entriesBefore);
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(said, cause);
    // A refusal leaves every name, the link's own inode and mode, and the target's bytes
    // unchanged.
    QCOMPARE(entriesAfter, entriesBefore);
    const struct stat pathAfter = statOf(path);
    QCOMPARE(pathAfter.st_ino, pathBefore.st_ino);
    QCOMPARE(pathAfter.st_mode, pathBefore.st_mode);
    QCOMPARE(fileBytes(target), targetBefore);
    if (found.startsWith("file "))
        QCOMPARE(fileBytes(path), kOld);
}

// A file of another user's is taken over only when the caller allows it.
void TestFileReplace::anotherUsersFile()
{
    // Only root can give the file to another owner with chown.
    if (!AsOtherUser::runningAsRoot())
        QSKIP("needs root to give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath("XSDJ.chm");
    writeAll(path, kOld, 0644);
    QCOMPARE(::chown(QFile::encodeName(path).constData(), AsOtherUser::stranger, AsOtherUser::stranger), 0);
    QString said;
    // OtherOwner::Refuse turns the stranger's file away with its own cause and leaves owner and
    // bytes as they were.
    QVERIFY(!FileReplace::replaceWhole(path, "新的",
                                       {FileReplace::Links::Follow, FileReplace::Mode::Kept,
                                        FileReplace::Existing::Replace, FileReplace::OtherOwner::Refuse},
                                       &said));
    QCOMPARE(said, QStringLiteral("文件属于另一个用户"));
    QCOMPARE(fileBytes(path), kOld);
    QCOMPARE(statOf(path).st_uid, AsOtherUser::stranger);

    // The shorter rules leave the other-owner choice at its default, and that default lets the
    // file be taken over. The new file is then owned by the effective user, with 0644 kept.
    QVERIFY(FileReplace::replaceWhole(path, "新的", {FileReplace::Links::Follow, FileReplace::Mode::Kept}, &said));
    QCOMPARE(fileBytes(path), QByteArray("新的"));
    QCOMPARE(statOf(path).st_uid, ::geteuid());
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0644));
}

void TestFileReplace::scratchFilesLeftByACrash_data()
{
    QTest::addColumn<QString>("name"); // planted beside a real crash's scratch file
    QTest::addColumn<QString>("kind"); // file, link, folder, held, stranger, second name
    QTest::addColumn<bool>("removed");
    // A name is a scratch name only when it is one of the given names plus ".saving-" and a number
    // in the accepted form. The smallest and largest numbers pass.
    QTest::newRow("the smallest number") << "filename.ini.saving-0"
                                         << "file" << true;
    QTest::newRow("the largest number") << "XSDJ.chm.saving-1z141z3"
                                        << "file" << true;
    // A crash between the second name and the removal of the first (a file
    // system without RENAME_NOREPLACE): only the scratch name goes.
    QTest::newRow("a second name of the new file") << "XSDJ.chm.saving-k2"
                                                   << "second name" << true;
    // notes.txt exists in the folder but is not among the names given, so its scratch-like name
    // stays.
    QTest::newRow("another file's") << "notes.txt.saving-abc"
                                    << "file" << false;
    // The part before ".saving-" must equal a given name whole, not merely end with it.
    QTest::newRow("a name ending in ours") << "old-filename.ini.saving-abc"
                                           << "file" << false;
    QTest::newRow("capitals") << "filename.ini.saving-ABC"
                              << "file" << false;
    QTest::newRow("a leading zero") << "filename.ini.saving-0abc"
                                    << "file" << false;
    QTest::newRow("no number") << "filename.ini.saving-"
                               << "file" << false;
    // One past "the largest number" row is refused, so names beyond the 32-bit range stay.
    QTest::newRow("more than a 32-bit number") << "filename.ini.saving-1z141z4"
                                               << "file" << false;
    QTest::newRow("something after the number") << "filename.ini.saving-abc.bak"
                                                << "file" << false;
    QTest::newRow("a link by a scratch name") << "filename.ini.saving-abc"
                                              << "link" << false;
    QTest::newRow("a folder by a scratch name") << "filename.ini.saving-abc"
                                                << "folder" << false;
    QTest::newRow("a write under way holds it") << "filename.ini.saving-abc"
                                                << "held" << false;
    QTest::newRow("another user's") << "filename.ini.saving-abc"
                                    << "stranger" << false;
}

// What a crash leaves is removed by name: exactly the scratch names of the
// files given, plain files of ours that no write holds; nothing else, and no
// link is followed.
void TestFileReplace::scratchFilesLeftByACrash()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    if (kind == QLatin1String("stranger") && !AsOtherUser::runningAsRoot())
        QSKIP("needs root to give a file to another user");
    QTemporaryDir dir;
    // Holds the target of the planted link. Its bytes must survive, which shows no link is
    // followed.
    QTemporaryDir elsewhere;
    const QString settings = dir.filePath("filename.ini");
    writeAll(settings, kOld, 0600);
    writeAll(dir.filePath("notes.txt"), "笔记", 0600);

    // A real leftover: the process dies after the flush, before the rename.
    static const FileCalls dying{FileCalls::system().open, FileCalls::system().pwrite, FileCalls::system().fsync,
                                 [](const char *, const char *, unsigned) { return 0; }};
    FileCalls::install(&dying);
    // Result and cause are ignored: only the leftover matters here.
    FileReplace::replaceWhole(settings, "[Sys]\n", {FileReplace::Links::Follow, FileReplace::Mode::Private}, nullptr);
    FileCalls::install(nullptr);
    QStringList leftover = folderEntries(dir.path());
    leftover.removeAll("filename.ini");
    leftover.removeAll("notes.txt");
    // Exactly one leftover: the real scratch name, whose exact form the test never needs to know.
    QCOMPARE(leftover.size(), 1);

    const QString planted = dir.filePath(name);
    const QString outside = elsewhere.filePath("kept");
    writeAll(outside, "别处的文件", 0600);
    int holder = -1;
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(outside, planted));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == QLatin1String("second name")) {
        // A hard link to the settings file. Removing this name must leave settings itself with
        // kOld.
        QCOMPARE(::link(QFile::encodeName(settings).constData(), QFile::encodeName(planted).constData()), 0);
    } else {
        writeAll(planted, "半个文件", 0600);
        if (kind == QLatin1String("stranger"))
            QCOMPARE(::chown(QFile::encodeName(planted).constData(), AsOtherUser::stranger, AsOtherUser::stranger), 0);
        if (kind == QLatin1String("held")) {
            // An exclusive flock stands for a write in progress. removeScratchFiles must leave
            // this file alone. The lock is released only after the call.
            holder = ::open(QFile::encodeName(planted).constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(holder, LOCK_EX), 0);
        }
    }

    // Returns the names it removed. Order is not relied on, so names are compared as sets.
    const QStringList gone = FileReplace::removeScratchFiles(dir.path(), {"filename.ini", "XSDJ.chm"});
    if (holder >= 0)
        ::close(holder);
    // Expected removals: the real leftover, plus the planted name when its row says it goes.
    QStringList expected = leftover;
    if (removed)
        expected << name;
    QCOMPARE(QSet<QString>(gone.cbegin(), gone.cend()), QSet<QString>(expected.cbegin(), expected.cend()));
    QStringList left{"filename.ini", "notes.txt"};
    if (!removed)
        left << name;
    const QStringList after = folderEntries(dir.path());
    QCOMPARE(QSet<QString>(after.cbegin(), after.cend()), QSet<QString>(left.cbegin(), left.cend()));
    // Settings still holds kOld, including after its hard-linked second name is removed.
    QCOMPARE(fileBytes(settings), kOld);
    QCOMPARE(fileBytes(outside), QByteArray("别处的文件"));
}

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_file_replace.moc"
