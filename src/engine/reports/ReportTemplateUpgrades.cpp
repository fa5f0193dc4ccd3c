/*
 * Brings templates left by an earlier version up to date in two independent ways.
 * replaceUntouchedDefaults goes over the known template names in a folder and hashes each regular
 * file. When the hash is one listed for that name in kShippedDefaults, it writes the bundled
 * resource of the same name over the file through FileReplace. upgradeLoaded instead edits a
 * template already loaded into a ReportHost: it picks a rewrite table by the template's file name,
 * rewrites the object texts that match, and saves through the host only when a text changed.
 */
#include "ReportTemplateUpgrades.h"

#include "AppPaths.h"
#include "FileReplace.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportTemplateInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReportTemplateUpgrades {

namespace {

enum class Test { Equals, Contains };

// One object's text change. When the named object's trimmed text matches oldText by the test, its
// whole text becomes newText. With Contains this is not a substring swap: any Memo22 text
// containing "应付" becomes exactly "已付金额".
struct Rewrite {
    const char *object;
    Test test;
    const char *oldText; // compared with the object's trimmed text
    const char *newText;
};

// xsbb.chm: the summary label of the sums.
const Rewrite kSalesList[] = {
    {"Memo9", Test::Equals, "合计已付", "合计"},
};

// XSDJ.chm: totals from the stored 合计 (a return offset or a rounded total
// differs from price × quantity) and the labels that go with them.
const Rewrite kSalesDocument[] = {
    {"Memo19", Test::Equals, "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]", "[RMDBDataSet1.\"合计\"]"},
    {"hj", Test::Equals, "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]", "[Sum(RMDBDataSet1.\"合计\")]"},
    {"Memo32", Test::Equals, "[CurrToBigNum(Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"))]",
     "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"},
    {"Memo26", Test::Contains, "[Sum(RMDBDataSet1.\"合计\",MasterData1)", "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]"},
    {"Memo48", Test::Contains, "已付", "合计"},
    {"Memo30", Test::Contains, "已付", "合计"},
    {"Memo33", Test::Contains, "已付", "合计金额大写"},
    {"Memo22", Test::Contains, "应付", "已付金额"},
};

// SHA-256 of every default template an earlier version shipped, by file name.
struct ShippedDefault {
    const char *file;
    const char *sha256;
};

// A name may appear more than once, one entry per earlier layout; wasShipped accepts any entry
// whose name and hash both match.
const ShippedDefault kShippedDefaults[] = {
    {"XSDJ.chm", "f127759872ce43137c5c43140829bd16c5c17c8c8a9dbaa3631882c3a5b95db3"},
    {"XSTHDJ.chm", "6c998cea56525671842e492bffcbaf809d70ec2d0723f7a9197746ee3659949b"},
    {"CGDJ.chm", "149628858caf6826ffeb0d44aa1dcfb146007552af8b37629fe845268fababb9"},
    {"CGTHDJ.chm", "c84aef57e1719a95e5e225746bbcc052b8749bc4c2e9c3e38998fc41ece37605"},
    {"xsbb.chm", "148545188a013a15332704f0a67384b295bd1d5fd82d6c42f5d0d05490977bff"},
    {"xsthbb.chm", "891c1b02d8e714ac0afbe414c5c0b9dce6d6ae8bd0a0e77aa39299ef3273e1c4"},
    {"cgbb.chm", "17b4d32626093c9bc2016189a351481761ec92ad0dd8e125aeb937b5fabbab8c"},
    {"cgthbb.chm", "0833e449fca12255615fc1cf512a05e6462161a530e4745621fe76b04934d211"},
    {"kcck.chm", "047d63ba7af292b1b4df61627d9aef4d8068ac503210dd040b4b5e33c4a6a15f"},
    {"splr.chm", "c148d99a5b8e009d29f19d2679afc361103c752c441d80450ab62d607d3ad4ef"},
    {"splrcb.chm", "ea9eb65799d55eb5daa85c45b4e04e027ecfc69ea6d33325c8e57de621ddeac3"},
    {"KHLR.chm", "0c5e4ddfb59cb93f53b4f0ed8113a6874c31a931e35c105008791339ec3dc5df"},
    {"YGLR.chm", "21bdfb5e6f14291362e0e55b744935d81ff99bc2a91a20ab4b1752ee81faa815"},
    {"KHQK.chm", "aceee282f5a0eefc9e4f38aa6c0727d8eeec41ab52a44810ed9ffdda159c1b65"},
    {"GHSQK.chm", "11aa64631168d2610aabc7284c29d3a227a3e5e2bf2b0fd835c3f49e1071373e"},
    // The master/detail reports before a continuation page repeated its master
    // row and detail headings.
    {"KHLR.chm", "580b7de7fc78d3465064c76a726ded3d73c918d4c3cd377feb8dd1e4b5dca5ee"},
    {"YGLR.chm", "711eaba981daa3c4a154d229f6b422bf3239bba7ece86605f6afcc440c5c29b5"},
    {"KHQK.chm", "93b40cb24cfe200de5ef3a5d53d584ad702478351003cbaa6037491394521f06"},
    {"GHSQK.chm", "c19afd0816fd5500f57e5726077bd1859e47a907bfa09b5089d9c2b710134c53"},
};

// A template is a few kilobytes; anything far larger is not one we shipped.
constexpr qint64 kLargestDefault = 1024 * 1024;

bool wasShipped(const QString &file, const QByteArray &bytes)
{
    // toHex gives lowercase hex, so a listed hash compares equal only when written in lowercase.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    for (const ShippedDefault &d : kShippedDefaults)
        if (file == QLatin1String(d.file) && hash == d.sha256)
            return true;
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file, one larger than kLargestDefault and an empty file all come back empty,
    // and callers treat empty as nothing to compare or copy.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestDefault)
        return {};
    return file.readAll();
}

// The table is taken as a reference to an array so that its length N is deduced. An object the
// template lacks is skipped, and the rest of the table still applies.
template <std::size_t N>
bool apply(ReportHost &host, const Rewrite (&rewrites)[N])
{
    bool changed = false;
    for (const Rewrite &r : rewrites) {
        const QString name = QString::fromUtf8(r.object);
        if (!host.hasObject(name))
            continue;
        const QString text = host.objectText(name).trimmed();
        const QString old = QString::fromUtf8(r.oldText);
        const bool matches = r.test == Test::Equals ? text == old : text.contains(old);
        // changed is set only when the host reports that the text was set, so a refused change
        // alone never leads to a save.
        if (matches && host.setTemplateText(name, QString::fromUtf8(r.newText)))
            changed = true;
    }
    return changed;
}

}

QStringList replaceUntouchedDefaults(const QString &folder)
{
    const QString target = folder.isEmpty() ? AppPaths::programFolder() : folder;
    QStringList replaced;
    for (const QString &name : ReportNames::templateFiles()) {
        const QString path = QDir(target).filePath(name);
        const QFileInfo info(path);
        // A link, a folder or a missing file under a template name is never read or replaced.
        if (info.isSymLink() || !info.isFile())
            continue;
        const QByteArray installed = readAll(path);
        if (installed.isEmpty() || !wasShipped(name, installed))
            continue;
        const QByteArray current = readAll(ReportTemplateInstaller::defaultTemplate(name));
        // Skipping equal bytes keeps a file that already holds today's default from being written
        // again.
        if (current.isEmpty() || current == installed)
            continue;
        // A link put there meanwhile is left alone too.
        if (!FileReplace::replaceWhole(path, current, {FileReplace::Links::Refuse, FileReplace::Mode::Kept}, nullptr))
            continue;
        replaced << name;
    }
    return replaced;
}

Result upgradeLoaded(ReportHost &host)
{
    Result result;
    if (!host.hasTemplate())
        return result;
    const QString file = host.templateFileName();
    // Only these two file names have tables; any other template leaves upgraded false, and nothing
    // is written.
    if (file == ReportNames::salesList())
        result.upgraded = apply(host, kSalesList);
    else if (file == ReportNames::salesDocument())
        result.upgraded = apply(host, kSalesDocument);
    // saveError is passed to the host only here, so it stays empty unless a save was attempted.
    if (result.upgraded)
        result.saved = host.saveTemplate(&result.saveError);
    return result;
}

}
