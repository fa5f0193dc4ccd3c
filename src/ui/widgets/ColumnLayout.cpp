#include "ColumnLayout.h"

#include <QFontMetricsF>
#include "AppPaths.h"
#include "Grid.h"
#include "Messages.h"
#include "PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

// Moves an oversize file out of the way under a name of its own, so nothing
// is deleted and the next load starts from the defaults.
void setAside(const QString &path)
{
    QString aside = path + QStringLiteral(".too-large");
    if (QFileInfo::exists(aside))
        aside += QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (QFile::rename(path, aside))
        qWarning("layout file %s is over %lld bytes; set aside as %s", qPrintable(path),
                 static_cast<long long>(ColumnLayout::kMaxFileSize), qPrintable(aside));
}

ReadResult readLayout(DataGrid &grid, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    if (!info.isFile())
        return ReadResult::Unreadable;
    if (info.size() > ColumnLayout::kMaxFileSize) {
        setAside(path);
        return ReadResult::Unreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    return grid.restoreColumnSet(file.read(ColumnLayout::kMaxFileSize)) ? ReadResult::Applied : ReadResult::Unreadable;
}

}

bool restoreColumnLayout(DataGrid &grid, const QString &fileName, const QList<int> &defaultWidths)
{
    PrivateFiles::makeFolder(ColumnLayout::folder());
    if (readLayout(grid, ColumnLayout::filePath(fileName)) == ReadResult::Applied)
        return true;
    ColumnLayout::setDefaultWidths(grid, defaultWidths);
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
    QSaveFile file(path);
    bool ok = PrivateFiles::makeFolder(ColumnLayout::folder()) && file.open(QIODevice::WriteOnly);
    if (ok) {
        PrivateFiles::restrict(file);
        file.write(grid.columnSetJson());
        ok = file.commit();
    }
    if (!ok) {
        const QString reason = file.errorString().isEmpty() ? QStringLiteral("无法创建文件夹") : file.errorString();
        Messages::get().box(QStringLiteral("列宽保存失败：%1\n%2").arg(QDir::toNativeSeparators(path), reason));
    }
    return ok;
}
