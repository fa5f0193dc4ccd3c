/*
 * Covers several core helpers. The number tests cover NumberText's rounding and its vbStr and
 * general forms, and the list tests cover ChineseOrder sorting. The settings-file tests each run
 * in a fresh TestHome with messages recorded. They check writing only when a value changed,
 * readers that see another writer's change at once, and GBK files that stay GBK unless a value
 * cannot be encoded. They also check failed writes that change nothing and are reported, and
 * settings paths that turn out to be pipes, folders, links, or huge or unreadable files. The
 * autostart tests run the generated Exec line through sh with printenv, to prove the data folder
 * survives every quoting rule.
 */
#include "ChineseOrder.h"
#include "Desktop.h"
#include "FileBytes.h"
#include "NumberText.h"
#include "OtherUser.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "TestHome.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Encodes in GBK, the encoding the tests use for settings files of the old program.
QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder(text);
}

// The Exec line of a desktop entry as a launcher runs it: the file's string
// escapes undone, "%%" made "%", then split by the same quoting rules as a
// shell's double quotes, which sh does for us.
QString runExecLine(const QString &entry)
{
    // The last Exec= line wins. An entry with none leaves exec empty, so sh runs nothing and the
    // output is empty.
    QString exec;
    for (const QString &line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Exec=")))
            exec = line.mid(5);
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A backslash at the very end is kept as it is. Any other escaped character stands for
        // itself, so a doubled backslash yields one backslash for the shell.
        if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar next = exec.at(++i);
            unescaped += next == QLatin1Char('s') ? QStringLiteral(" ")
                : next == QLatin1Char('n')        ? QStringLiteral("\n")
                : next == QLatin1Char('t')        ? QStringLiteral("\t")
                : next == QLatin1Char('r')        ? QStringLiteral("\r")
                                                  : QString(next);
        } else {
            unescaped += exec.at(i);
        }
    }
    // Applied after the string escapes, so a percent sign produced by an escape is still subject
    // to this step.
    unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
    QProcess sh;
    // sh -c applies double-quote rules to quotes, $, backquotes and backslashes. The entry must
    // have escaped them so the folder reaches printenv unchanged.
    sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), unescaped});
    // A command that hangs gives a readable text after five seconds instead of blocking the test.
    if (!sh.waitForFinished(5000))
        return QStringLiteral("did not finish");
    return QString::fromUtf8(sh.readAllStandardOutput());
}

}

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void vbStr_data();
    void vbStr();
    void generalDropsFloatNoise_data();
    void generalDropsFloatNoise();
    void chineseListsInPinyinOrder();
    void settingsWriteRules();
    void settingsVisibleAtOnce();
    void settingsKeepTheirEncoding_data();
    void settingsKeepTheirEncoding();
    void settingsWriteFailureReported_data();
    void settingsWriteFailureReported();
    void autostartEntryCarriesTheDataFolder_data();
    void autostartEntryCarriesTheDataFolder();
    void autostartWritesTheEntry();
    void settingsThatAreNoFileOfOurs_data();
    void settingsThatAreNoFileOfOurs();
};

void TestCore::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("tie down to even") << 0.125 << 2 << 0.12;
    QTest::newRow("tie up to even") << 0.135 << 2 << 0.14;
    // The double nearest 2.675 lies just below it, yet 2.68 is expected, so the rounding works on
    // the decimal value rather than on the binary one.
    QTest::newRow("binary 2.675 is a decimal tie") << 2.675 << 2 << 2.68;
    QTest::newRow("above tie") << 0.1251 << 2 << 0.13;
    // -2.5 is a tie between -2 and -3, and -2 is the even one.
    QTest::newRow("negative tie") << -2.5 << 0 << -2.0;
    QTest::newRow("negative above") << -2.51 << 0 << -3.0;
    QTest::newRow("integer tie odd") << 3.5 << 0 << 4.0;
    QTest::newRow("fewer digits than asked") << 1.5 << 4 << 1.5;
    QTest::newRow("tiny to zero") << 0.00004 << 4 << 0.0;
    // 0.00005 at 4 decimals is a tie, and 0 is even, so it rounds down to zero; 0.00006 on the
    // next row rounds up.
    QTest::newRow("tiny tie to zero") << 0.00005 << 4 << 0.0;
    QTest::newRow("tiny above tie") << 0.00006 << 4 << 0.0001;
    QTest::newRow("money ten-thousandths") << 2.00004 << 4 << 2.0;
    QTest::newRow("large") << 123456789.125 << 2 << 123456789.12;
    // 3.3 * 3.0 is 9.899999999999999 as a double; rounded to 3 places it becomes 9.9.
    QTest::newRow("three places of a product") << 3.3 * 3.0 << 3 << 9.9;
}

void TestCore::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(NumberText::roundHalfEven(value, decimals), expected);
}

void TestCore::vbStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("str");
    // Non-negative values get a leading blank where a minus would go, and the zero before the
    // point is dropped: 0.5 gives " .5".
    QTest::newRow("positive") << 25.4 << " 25.4";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("fraction") << 0.5 << " .5";
    QTest::newRow("negative fraction") << -0.25 << "-.25";
    QTest::newRow("ratio") << 0.12345 << " .12345";
}

void TestCore::vbStr()
{
    QFETCH(double, value);
    QFETCH(QString, str);
    QCOMPARE(NumberText::vbStr(value), str);
}

void TestCore::generalDropsFloatNoise_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 986394.6755000009 has 16 significant digits, and the trailing 0009 is dropped as noise.
    QTest::newRow("sum of doubles") << 986394.6755000009 << "986394.6755";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("product") << 3.3 * 3.0 << "9.9";
    QTest::newRow("noise below") << 9274920.225999999 << "9274920.226";
    QTest::newRow("negative noise") << -195.10000000000002 << "-195.1";
    QTest::newRow("typed value kept") << 1544.1234 << "1544.1234";
    QTest::newRow("fourteen digits kept") << 123456789.12345 << "123456789.12345";
    QTest::newRow("fifteen digits kept") << 12345678.1234567 << "12345678.1234567";
    QTest::newRow("noise at the fifteenth digit") << 1234.56 * 3 << "3703.68";
    // 52.9/6 repeats, so the 15th digit is rounded: 8.81666666666667.
    QTest::newRow("repeating quotient keeps 15 digits") << 52.9 / 6 << "8.81666666666667";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("big integer written out") << 14882400.0 << "14882400";
    // Values below 1e15 are written out without an exponent.
    QTest::newRow("no exponent below 1e15") << 123456789012345.0 << "123456789012345";
    QTest::newRow("small written out") << 0.00005 << "0.00005";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole") << 8.0 << "8";
}

void TestCore::generalDropsFloatNoise()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // For the first row, general gives 986394.6755 while vbStr's 15 digits keep 986394.675500001,
    // so general is not a plain 15-digit rounding.
    QCOMPARE(NumberText::general(value), text);
    // The 15-digit form the old program compared on keeps its digits.
    if (QTest::currentDataTag() == QByteArray("sum of doubles"))
        QCOMPARE(NumberText::vbStr(value), QStringLiteral(" 986394.675500001"));
}

void TestCore::chineseListsInPinyinOrder()
{
    // Code point order would give 日用, 零食, 百货, 饮料.
    QStringList classes{QStringLiteral("日用"), QStringLiteral("零食"), QStringLiteral("饮料"), QStringLiteral("百货")};
    // In pinyin, 百 bai, 零 ling, 日 ri and 饮 yin sort b, l, r, y.
    ChineseOrder::sort(classes);
    QCOMPARE(classes, (QStringList{QStringLiteral("百货"), QStringLiteral("零食"), QStringLiteral("日用"),
                                   QStringLiteral("饮料")}));
    // Numbers by value; Latin letters after the Chinese, as ICU orders zh.
    QCOMPARE(ChineseOrder::sorted({QStringLiteral("规格10"), QStringLiteral("规格2"), QStringLiteral("A店"),
                                   QStringLiteral("张三")}),
             (QStringList{QStringLiteral("规格2"), QStringLiteral("规格10"), QStringLiteral("张三"),
                          QStringLiteral("A店")}));

    // A long list (sorted by the collator's keys) comes out in the order of
    // less(), texts the collator holds equal ("ａ"/"a", "Tea"/"tea") too.
    QStringList many;
    const QStringList parts{QStringLiteral("百货"), QStringLiteral("零食"), QStringLiteral("规格"), QStringLiteral("Tea"),
                            QStringLiteral("tea"), QStringLiteral("ａ"), QStringLiteral("a"), QStringLiteral("张三")};
    // i*7 mod 8 cycles through all eight parts and i*37 mod 101 spreads suffixes over 0..100. The
    // 400 texts therefore repeat, and many are equal to the collator.
    for (int i = 0; i < 400; ++i)
        many << parts.at((i * 7) % parts.size()) + QString::number((i * 37) % 101);
    QStringList byPairs = many;
    // A stable sort with less() is the reference: sorted() must leave texts the collator holds
    // equal in their input order, even though it sorts by keys.
    std::stable_sort(byPairs.begin(), byPairs.end(), ChineseOrder::less);
    QCOMPARE(ChineseOrder::sorted(many), byPairs);
}

void TestCore::settingsWriteRules()
{
    TestHome home;
    SettingsFile settings;
    // A fresh home, so there is no settings file yet.
    QVERIFY(!settings.exists());
    // No file yet: the key is written even though it equals its default.
    QVERIFY(settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0, 0));
    QVERIFY(settings.exists());
    QVERIFY(settings.hasKey(QStringLiteral("Sys"), QStringLiteral("CGJHJL")));
    // Same value: not written again.
    QVERIFY(!settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0, 0));
    // An absent key reads as its default, so the default is not written.
    QVERIFY(!settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 2, 2));
    QVERIFY(!settings.hasKey(QStringLiteral("Sys"), QStringLiteral("XSCHJL")));
    // 3 differs from the default 2 that an absent key reads as, so it is written and then read
    // back.
    QVERIFY(settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 3, 2));
    QCOMPARE(settings.readInt(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 2), 3);
    // Texts with Chinese and commas come back as written.
    const QString header = QStringLiteral("小店, 电话 123");
    settings.writeString(QStringLiteral("Sys"), QStringLiteral("Title"), header);
    QCOMPARE(settings.readString(QStringLiteral("Sys"), QStringLiteral("Title")), header);
    // An absent section also gives the default that was passed.
    QCOMPARE(settings.readString(QStringLiteral("dx"), QStringLiteral("Edt_EntName"), QStringLiteral("none")),
             QStringLiteral("none"));
    // Booleans as 1/0; an unreadable number gives the default.
    settings.writeBool(QStringLiteral("Sys"), QStringLiteral("kcbj"), true);
    QVERIFY(settings.readBool(QStringLiteral("Sys"), QStringLiteral("kcbj"), false));
    settings.writeString(QStringLiteral("Sys"), QStringLiteral("kcsl"), QStringLiteral("abc"));
    // "abc" is not a number, so the default 1 comes back.
    QCOMPARE(settings.readInt(QStringLiteral("Sys"), QStringLiteral("kcsl"), 1), 1);
}

void TestCore::settingsVisibleAtOnce()
{
    TestHome home;
    SettingsFile writer;
    // Two objects on one file: what one writes, the other reads without being recreated.
    SettingsFile reader;
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    writer.writeString(QStringLiteral("Sys"), QStringLiteral("k"), QStringLiteral("v1"));
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k")), QStringLiteral("v1"));
    // A change on disk (another process) is seen too.
    QFile file(writer.path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Sys]\nk=v2\n");
    file.close();
    // The reader sees v2 although neither object wrote it.
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k")), QStringLiteral("v2"));
}

void TestCore::settingsKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("encodingAfter");
    // CRLF line ends, Chinese in two sections and a full-width comma make the GBK and UTF-8 bytes
    // clearly different.
    const QString lines = QStringLiteral("[Sys]\r\nTitle=小店\r\nCompany=北京某某商行，电话 010-1234\r\n[dx]\r\nEdt_Address=东城区\r\n");
    QTest::newRow("GBK file of the old program") << gbk(lines) << QStringLiteral("新的抬头") << "GBK";
    QTest::newRow("UTF-8 file") << lines.toUtf8() << QStringLiteral("新的抬头") << "UTF-8";
    // GBK cannot hold the new value: the file becomes UTF-8 and keeps every value.
    QTest::newRow("GBK file, a value GBK cannot hold") << gbk(lines) << QStringLiteral("店 🏪") << "UTF-8";
}

// filename.ini written by the old program is GBK: read as such, and written
// back in the encoding it had, every other value intact.
void TestCore::settingsKeepTheirEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, newValue);
    QFETCH(QString, encodingAfter);
    TestHome home;
    RecordingMessages messages;
    SettingsFile settings;
    // The raw bytes are put in place before the settings object reads anything.
    QVERIFY(writeFileBytes(settings.path(), file));
    QCOMPARE(settings.readString("Sys", "Title"), QStringLiteral("小店"));
    QCOMPARE(settings.readString("dx", "Edt_Address"), QStringLiteral("东城区"));

    QVERIFY(settings.writeString("Sys", "Title", newValue));
    QVERIFY(messages.entries().isEmpty());
    const QByteArray after = fileBytes(settings.path());
    // Decoding the whole file in the expected encoding with no error and no replacement character
    // proves every byte is valid in it.
    QStringDecoder decoder(encodingAfter == QLatin1String("GBK") ? "GBK" : "UTF-8");
    const QString text = decoder(after);
    QVERIFY(!decoder.hasError());
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(text.contains(QStringLiteral("Company=北京某某商行，电话 010-1234")));
    // For GBK the untouched line must still be present as GBK bytes, not just readable after
    // decoding.
    if (encodingAfter == QLatin1String("GBK"))
        QVERIFY(after.contains(gbk(QStringLiteral("Company=北京某某商行，电话 010-1234"))));
    QCOMPARE(settings.readString("Sys", "Title"), newValue);
    QCOMPARE(settings.readString("Sys", "Company"), QStringLiteral("北京某某商行，电话 010-1234"));
    QCOMPARE(settings.readString("dx", "Edt_Address"), QStringLiteral("东城区"));
    // A second write keeps what the first left.
    QVERIFY(settings.writeString("dx", "Edt_PostCode", QStringLiteral("100010")));
    QCOMPARE(settings.readString("Sys", "Title"), newValue);
    QCOMPARE(settings.readString("dx", "Edt_Address"), QStringLiteral("东城区"));
}

void TestCore::settingsWriteFailureReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("folder that cannot be written") << "read-only folder";
    QTest::newRow("file that cannot be read") << "unreadable file";
}

// A failed write is said, changes nothing, and is not counted as written.
void TestCore::settingsWriteFailureReported()
{
    QFETCH(QString, obstacle);
    TestHome home;
    RecordingMessages messages;
    SettingsFile settings;
    QVERIFY(settings.writeString("Sys", "Title", QStringLiteral("小店")));
    const QByteArray before = fileBytes(settings.path());
    const QByteArray folder = QFile::encodeName(home.path());
    const QByteArray file = QFile::encodeName(settings.path());
    if (obstacle == QLatin1String("read-only folder")) {
        // The file stays writable, but a 0555 folder blocks creating anything in it. The write is
        // attempted inside the AsOtherUser block below.
        QCOMPARE(::chmod(file.constData(), 0644), 0);
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    } else {
        // Root reads a 0200 file anyway, so the mode is changed only when not root. Under root the
        // AsOtherUser block is what keeps the file from being read.
        if (!AsOtherUser::runningAsRoot())
            QCOMPARE(::chmod(file.constData(), 0200), 0);
        // The folder is opened to everyone, so the file's mode is the only obstacle.
        QCOMPARE(::chmod(folder.constData(), 0777), 0);
    }
    bool written = true;
    bool changed = true;
    {
        AsOtherUser other;
        written = settings.writeString("Sys", "Title", QStringLiteral("大店"));
        changed = settings.writeIfChanged("Sys", "kcsl", 5, 1);
    }
    ::chmod(folder.constData(), 0700);
    ::chmod(file.constData(), 0600);
    // Modes were put back before any check, so a failing assertion cannot leave the home
    // unremovable, and the bytes below can still be read.
    QVERIFY(!written);
    QVERIFY(!changed);
    // A file that cannot be read is also said once, when it is first read.
    const bool unreadable = obstacle == QLatin1String("unreadable file");
    // Two refused writes give two messages. An unreadable file adds one more at the first read,
    // hence 3 against 2.
    QCOMPARE(messages.entries().size(), unreadable ? 3 : 2);
    if (unreadable)
        QVERIFY2(messages.texts().first().contains(QStringLiteral("按默认设置运行")), qPrintable(messages.texts().first()));
    QVERIFY(messages.last().startsWith(QStringLiteral("设置保存失败")));
    QVERIFY(messages.last().contains(QStringLiteral("filename.ini")));
    // The failed writes left the file byte for byte as it was.
    QCOMPARE(fileBytes(settings.path()), before);
}

void TestCore::settingsThatAreNoFileOfOurs_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("says");
    QTest::newRow("named pipe") << "fifo" << "set aside" << "不是普通文件";
    QTest::newRow("folder") << "folder" << "set aside" << "不是普通文件";
    QTest::newRow("link to a named pipe") << "link to fifo" << "set aside" << "不是普通文件";
    QTest::newRow("link to an endless device") << "link to /dev/zero" << "set aside" << "不是普通文件";
    // 150 MB is far beyond the 1 MB that the expected message names.
    QTest::newRow("150 MB file") << "huge" << "kept" << "超过 1 MB";
    QTest::newRow("link to the settings kept elsewhere") << "link to file" << "written through" << "";
    // Starts with valid settings, but 4096 NUL bytes follow, so the content is refused as not
    // text.
    QTest::newRow("link to a small database") << "link to binary" << "kept" << "不是文字";
    QTest::newRow("file we may not read") << "unreadable" << "kept" << "无法读取";
}

// Only a regular file is read as the settings, and only up to a size settings
// can have: a pipe or device never hangs or floods the program. What is not a
// file (or a link to one) is moved aside and the settings start afresh; an
// oversize file is read as no settings and never rewritten; a link to a real
// settings file is read and written through.
void TestCore::settingsThatAreNoFileOfOurs()
{
    QFETCH(QString, found);
    QFETCH(QString, outcome);
    QFETCH(QString, says);
    TestHome home;
    QTemporaryDir elsewhere;
    RecordingMessages messages;
    SettingsFile settings;
    const QByteArray path = QFile::encodeName(settings.path());
    const QString target = elsewhere.filePath("kept.ini");
    const QByteArray targetNative = QFile::encodeName(target);
    const QByteArray head = "[Sys]\nTitle=旧店\n";
    if (found == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (found == QLatin1String("folder")) {
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
        QVERIFY(writeFileBytes(settings.path() + "/inside", "kept"));
    } else if (found == QLatin1String("link to fifo")) {
        QCOMPARE(::mkfifo(targetNative.constData(), 0600), 0);
        QCOMPARE(::symlink(targetNative.constData(), path.constData()), 0);
    } else if (found == QLatin1String("link to /dev/zero")) {
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    } else if (found == QLatin1String("huge")) {
        QVERIFY(writeFileBytes(settings.path(), head));
        // resize pads the file with zeros up to 150 MB, keeping the valid head at the front.
        QVERIFY(QFile::resize(settings.path(), 150LL * 1024 * 1024));
    } else if (found == QLatin1String("link to file")) {
        QVERIFY(writeFileBytes(target, head));
        QCOMPARE(::symlink(targetNative.constData(), path.constData()), 0);
    } else if (found == QLatin1String("link to binary")) {
        QVERIFY(writeFileBytes(target, head + QByteArray(4096, '\0') + "[Sys]\n"));
        QCOMPARE(::symlink(targetNative.constData(), path.constData()), 0);
    } else if (found == QLatin1String("unreadable")) {
        QVERIFY(writeFileBytes(settings.path(), head));
        QCOMPARE(::chmod(path.constData(), 0), 0);
        // The folder is opened to everyone, so only the file's mode 0 stands in the way.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    }
    // Saved only for the binary row; an empty value skips the target check later.
    const QByteArray targetBefore = found == QLatin1String("link to binary") ? fileBytes(target) : QByteArray();
    struct stat before;
    // lstat records the name itself, not a link's target, so a later rename or replacement shows
    // in the inode.
    QCOMPARE(::lstat(path.constData(), &before), 0);

    QString title;
    bool written = false;
    {
        // Root reads any file: the mode is a wall only for another user.
        std::unique_ptr<AsOtherUser> other(found == QLatin1String("unreadable") && AsOtherUser::runningAsRoot()
                                               ? new AsOtherUser : nullptr);
        // The other user, when one is made, lasts only for these three calls, and the mode is
        // restored after it is gone.
        title = settings.readString("Sys", "Title", QStringLiteral("默认"));
        // A second read checks that the problem is reported once, as the message counts below
        // require.
        settings.readString("Sys", "Title");
        written = settings.writeString("Sys", "Title", QStringLiteral("新店"));
    }
    ::chmod(path.constData(), 0600);

    if (outcome == QLatin1String("written through")) {
        QCOMPARE(title, QStringLiteral("旧店"));
        QVERIFY(written);
        QVERIFY(messages.entries().isEmpty());
        QVERIFY(QFileInfo(settings.path()).isSymLink());
        // The target holds exactly the new line: the write went through the link and changed only
        // Title.
        QCOMPARE(fileBytes(target), QByteArray("[Sys]\nTitle=新店\n"));
        return;
    }
    QCOMPARE(title, QStringLiteral("默认"));
    QVERIFY(messages.entries().size() >= 1);
    QVERIFY2(messages.texts().first().contains(says), qPrintable(messages.texts().first()));
    QVERIFY(messages.texts().first().contains(QStringLiteral("filename.ini")));
    struct stat now;
    if (outcome == QLatin1String("kept")) {
        // Said once at reading, then the refused write; the file as it was.
        QVERIFY(!written);
        QCOMPARE(messages.entries().size(), 2);
        QVERIFY(messages.last().startsWith(QStringLiteral("设置保存失败")));
        QCOMPARE(::lstat(path.constData(), &now), 0);
        // Same inode and size show the file was neither replaced nor truncated by the refused
        // write.
        QCOMPARE(now.st_ino, before.st_ino);
        QCOMPARE(now.st_size, before.st_size);
        QFile f(settings.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the head is read, so the 150 MB row does not read the whole file.
        QCOMPARE(f.read(head.size()), head);
        if (!targetBefore.isEmpty())
            QCOMPARE(fileBytes(target), targetBefore);
        return;
    }
    // Set aside: the very same name (a link stays a link, its target where it
    // was), and the settings written to a new file of their own.
    QCOMPARE(messages.entries().size(), 1);
    // The name moves aside to this suffix, and the message must name it.
    const QString aside = settings.path() + ".not-a-file";
    QVERIFY(messages.last().contains(QStringLiteral("filename.ini.not-a-file")));
    QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &now), 0);
    // The same inode and mode under the new name show the entry was renamed, not copied, so a link
    // stays a link and a folder keeps its contents.
    QCOMPARE(now.st_ino, before.st_ino);
    QCOMPARE(now.st_mode, before.st_mode);
    if (found == QLatin1String("folder"))
        QCOMPARE(fileBytes(aside + "/inside"), QByteArray("kept"));
    if (found == QLatin1String("link to fifo")) {
        QCOMPARE(::lstat(targetNative.constData(), &now), 0);
        QVERIFY(S_ISFIFO(now.st_mode));
    }
    QVERIFY(written);
    QCOMPARE(::lstat(path.constData(), &now), 0);
    // A new regular file now takes the settings name, and it holds the value just written.
    QVERIFY(S_ISREG(now.st_mode));
    QCOMPARE(settings.readString("Sys", "Title"), QStringLiteral("新店"));
}

QTEST_GUILESS_MAIN(TestCore)
void TestCore::autostartEntryCarriesTheDataFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/srv/shop";
    QTest::newRow("blank in the name") << "/srv/my shop";
    QTest::newRow("Chinese name") << "/home/店主/账本";
    // Quote, dollar, backquote, backslash, percent, apostrophe and semicolon each mean something
    // to sh or to the Exec line's rules.
    QTest::newRow("characters special to the Exec line") << "/srv/a\"b$c`d\\e%f'g;h";
    // %u and %F look like field codes a launcher would replace; here they must arrive literally.
    QTest::newRow("field code look-alike") << "/srv/%u %F";
}

// Started by the desktop the way the entry says, the program gets the very
// folder it was set from.
void TestCore::autostartEntryCarriesTheDataFolder()
{
    QFETCH(QString, folder);
    // The row is skipped rather than failed where printenv is missing.
    const QString printenv = QStandardPaths::findExecutable(QStringLiteral("printenv"));
    if (printenv.isEmpty())
        QSKIP("printenv is not installed");
    // With printenv as the program, sh prints the environment the program would start with, one
    // VAR=value per line.
    const QStringList environment = runExecLine(Desktop::autostartEntry(printenv, folder)).split(QLatin1Char('\n'));
    QVERIFY2(environment.contains(QStringLiteral("KAVANTO_HOME=") + folder), qPrintable(environment.join('|')));

    // Without a folder of its own the program is started alone.
    const QString plain = Desktop::autostartEntry(QStringLiteral("/opt/my shop/kavanto"), QString());
    // With no folder the Exec line holds only the quoted program path; the quotes keep the blank
    // in "my shop" from splitting it.
    QVERIFY(plain.contains(QStringLiteral("\nExec=\"/opt/my shop/kavanto\"\n")));
}

void TestCore::autostartWritesTheEntry()
{
    TestHome home;
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // The autostart entry goes under a temporary config folder. The old value is put back at the
    // end.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Desktop desktop;
    QVERIFY(desktop.setAutostart(true));
    QVERIFY(desktop.autostartEnabled());
    const QString path = config.path() + QStringLiteral("/autostart/kavanto.desktop");
    // The entry names the running test binary, with the test home as its data folder.
    QCOMPARE(QString::fromUtf8(fileBytes(path)),
             Desktop::autostartEntry(QCoreApplication::applicationFilePath(), home.path()));
    QVERIFY(desktop.setAutostart(false));
    // Turning autostart off removes the entry file.
    QVERIFY(!QFile::exists(path));

    // A link planted under the entry's name is moved aside with its target
    // untouched; the entry is written as a file of its own.
    QFile target(config.path() + QStringLiteral("/other.txt"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("keep me\n");
    target.close();
    // A link planted under the entry's name, pointing at a file that must not be written.
    QVERIFY(QFile::link(target.fileName(), path));
    QVERIFY(desktop.setAutostart(true));
    // The target still holds only its own line.
    QCOMPARE(fileBytes(target.fileName()), QByteArray("keep me\n"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QString::fromUtf8(fileBytes(path)),
             Desktop::autostartEntry(QCoreApplication::applicationFilePath(), home.path()));
    // The planted link now sits under the .not-ours suffix and is still a link.
    QVERIFY(QFileInfo(path + QStringLiteral(".not-ours")).isSymLink());
    qputenv("XDG_CONFIG_HOME", previous);
}

#include "tst_core.moc"
