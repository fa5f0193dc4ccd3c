#include "ColumnLayout.h"

#include <QFontMetricsF>
#include "AppPaths.h"
#include "BoundedRead.h"
#include "FileReplace.h"
#include "DataGrid.h"
#include "Messages.h"
#include "PrivateFiles.h"
#include "SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ColumnLayout {

QString folder()
{
    return AppPaths::programFolder() + QStringLiteral("/smnewcolumn");
}

QString filePath(const QString &fileName)
{
    return folder() + QLatin1Char('/') + fileName;
}

QList<int> scaledWidths(const DataGrid &grid, const QList<int> &widths)
{
    // Anchored on the date: in the old font a date took about 60 of the
    // date column's 75 pixels.
    const double scale = qMax(1.0, QFontMetricsF(grid.font()).horizontalAdvance(QStringLiteral("0000-00-00")) / 60.0);
    QList<int> scaled;
    for (int w : widths)
        scaled << qRound(w * scale);
    return scaled;
}

void setDefaultWidths(DataGrid &grid, const QList<int> &widths)
{
    const QList<int> scaled = scaledWidths(grid, widths);
    for (int i = 0; i < scaled.size() && i + 1 < grid.columnCount(); ++i)
        grid.setColumnWidth(i + 1, scaled.at(i));
}

}

namespace {

enum class ReadResult { Applied, Missing, Unreadable };

void setAside(const QString &path, const QString &suffix, const QString &why)
{
    const QString aside = SetAside::rename(path, suffix);
    if (aside.isEmpty())
        return;
    Messages::hint(QStringLiteral("列宽文件“%1”%2，已改名为“%3”放在一边，这个列表改用默认列宽。")
                       .arg(QDir::toNativeSeparators(path), why, QFileInfo(aside).fileName()));
}

// Looks at what is under the layout's name. A layout of ours (a regular file,
// or a link to one such as a user's shared layouts, that parses and is no
// larger than a layout can be) is Applied with its text in *layout. Anything
// else is set aside under a new name (a link is renamed, its target never
// touched), so the defaults go into a new file and nothing that is not a
// layout is ever written over: then Missing, or Unreadable when it could not
// be moved. An empty regular file holds nothing to keep and counts as missing.
ReadResult examine(const QString &path, QByteArray *layout)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return ReadResult::Missing;
    const bool link = S_ISLNK(st.st_mode);
    const BoundedRead file = BoundedRead::file(path, ColumnLayout::kMaxFileSize);
    switch (file.outcome()) {
    case BoundedRead::Outcome::Read: {
        QList<GridColumn> columns;
        if (GridColumns::fromJson(file.bytes(), &columns)) {
            *layout = file.bytes();
            return ReadResult::Applied;
        }
        if (file.bytes().isEmpty() && !link)
            return ReadResult::Missing;
        setAside(path, QStringLiteral(".not-a-layout"), QStringLiteral("不是本程序的列宽文件"));
        break;
    }
    case BoundedRead::Outcome::Missing:
        setAside(path, QStringLiteral(".not-a-layout"), QStringLiteral("是一个链接，它指向的文件不存在"));
        break;
    case BoundedRead::Outcome::NotRegular:
        setAside(path, QStringLiteral(".not-a-layout"), QStringLiteral("不是普通文件（是文件夹、管道或设备）"));
        break;
    case BoundedRead::Outcome::TooLarge:
        // A column set is a few kilobytes: not parsed, kept aside whole.
        setAside(path, QStringLiteral(".too-large"),
                 QStringLiteral("超过 %1，不是本程序的列宽文件").arg(BoundedRead::sizeText(ColumnLayout::kMaxFileSize)));
        break;
    case BoundedRead::Outcome::Failed:
        return ReadResult::Unreadable;
    }
    return ::lstat(native.constData(), &st) == 0 ? ReadResult::Unreadable : ReadResult::Missing;
}

ReadResult readLayout(DataGrid &grid, const QString &path)
{
    QByteArray layout;
    const ReadResult found = examine(path, &layout);
    if (found != ReadResult::Applied)
        return found;
    return grid.restoreColumnSet(layout) ? ReadResult::Applied : ReadResult::Unreadable;
}

}

bool restoreColumnLayout(DataGrid &grid, const QString &fileName, const QList<int> &defaultWidths)
{
    PrivateFiles::makeFolder(ColumnLayout::folder());
    const ReadResult found = readLayout(grid, ColumnLayout::filePath(fileName));
    if (found == ReadResult::Applied)
        return true;
    ColumnLayout::setDefaultWidths(grid, defaultWidths);
    // What could be neither read nor moved aside is left as it is.
    if (found == ReadResult::Missing)
        saveColumnLayout(grid, fileName);
    return false;
}

bool loadColumnLayout(DataGrid &grid, const QString &fileName)
{
    return readLayout(grid, ColumnLayout::filePath(fileName)) == ReadResult::Applied;
}

bool saveColumnLayout(DataGrid &grid, const QString &fileName)
{
    const QString path = ColumnLayout::filePath(fileName);
    // Written over only when it is a layout (through a link to one, as the
    // user shares layouts); anything else put there since is moved aside first.
    QByteArray current;
    if (examine(path, &current) == ReadResult::Unreadable) {
        Messages::get().box(QStringLiteral("列宽保存失败：%1\n这个位置上的文件不是列宽文件，也无法改名移开，程序没有改动它。")
                                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QString reason = QStringLiteral("无法创建文件夹");
    // A shared layout reached through a link keeps the mode its owner gave
    // it; our own file is ours alone.
    const FileReplace::Mode mode = QFileInfo(path).isSymLink() ? FileReplace::Mode::Kept : FileReplace::Mode::Private;
    const bool ok = PrivateFiles::makeFolder(ColumnLayout::folder())
        && FileReplace::replaceWhole(path, grid.columnSetJson(), {FileReplace::Links::Follow, mode}, &reason);
    if (!ok)
        Messages::get().box(QStringLiteral("列宽保存失败：%1\n%2").arg(QDir::toNativeSeparators(path), reason));
    return ok;
}
