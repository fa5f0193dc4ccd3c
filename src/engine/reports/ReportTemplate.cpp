/*
 * Gives the template model's page, template and band-kind lookups, and the standard paper list.
 * One table of band kinds holds each kind's stored name, designer caption and default band name.
 * The table's order is the order all() returns. An unknown kind value reads as the table's first
 * entry.
 */
#include "ReportTemplate.h"

QSizeF ReportPage::size() const
{
    // paperWidth and paperHeight are kept in portrait sense, so landscape only swaps them here.
    return landscape ? QSizeF(paperHeight, paperWidth) : QSizeF(paperWidth, paperHeight);
}

// Returns the first band of that kind, or nullptr. The pointer points into bands, so adding or
// removing bands can leave it dangling.
const ReportBand *ReportPage::band(ReportBandKind kind) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand *ReportPage::band(ReportBandKind kind)
{
    for (ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportObject *ReportTemplate::findObject(const QString &name)
{
    for (ReportPage &page : pages)
        for (ReportBand &band : page.bands)
            for (ReportObject &object : band.objects)
                if (object.name == name)
                    return &object;
    return nullptr;
}

const ReportObject *ReportTemplate::findObject(const QString &name) const
{
    // The const overload reuses the mutable search, which changes nothing, and hands the result
    // back as const.
    return const_cast<ReportTemplate *>(this)->findObject(name);
}

namespace ReportBandKinds {

namespace {
struct KindInfo {
    ReportBandKind kind;
    const char *stored;
    const char *caption;
    const char *name;
};

// Rows run in page order, top to bottom. The stored names are the file's "kind" values, so
// changing one makes existing templates unreadable.
const KindInfo kinds[] = {
    {ReportBandKind::ReportTitle, "reportTitle", "报表标题", "ReportTitle1"},
    {ReportBandKind::PageHeader, "pageHeader", "页眉", "PageHeader1"},
    {ReportBandKind::GroupHeader, "groupHeader", "分组头", "GroupHeader1"},
    {ReportBandKind::MasterData, "masterData", "主数据", "MasterData1"},
    {ReportBandKind::DetailHeader, "detailHeader", "明细头", "DetailHeader1"},
    {ReportBandKind::DetailData, "detailData", "明细数据", "DetailData1"},
    {ReportBandKind::DetailFooter, "detailFooter", "明细尾", "DetailFooter1"},
    {ReportBandKind::GroupFooter, "groupFooter", "分组尾", "GroupFooter1"},
    {ReportBandKind::ReportSummary, "reportSummary", "报表合计", "ReportSummary1"},
    {ReportBandKind::PageFooter, "pageFooter", "页脚", "PageFooter1"},
};

const KindInfo &info(ReportBandKind kind)
{
    for (const KindInfo &k : kinds)
        if (k.kind == kind)
            return k;
    // This is reached only for a kind value missing from the table. It gives the report title's
    // entries.
    return kinds[0];
}
}

QString storedName(ReportBandKind kind)
{
    return QString::fromLatin1(info(kind).stored);
}

// On an unknown name, *kind is left as it was and false is returned. The match is exact and
// case-sensitive.
bool fromStoredName(const QString &name, ReportBandKind *kind)
{
    for (const KindInfo &k : kinds)
        if (name == QLatin1String(k.stored)) {
            *kind = k.kind;
            return true;
        }
    return false;
}

QString caption(ReportBandKind kind)
{
    return QString::fromUtf8(info(kind).caption);
}

QList<ReportBandKind> all()
{
    QList<ReportBandKind> out;
    for (const KindInfo &k : kinds)
        out << k.kind;
    return out;
}

QString defaultName(ReportBandKind kind)
{
    return QString::fromLatin1(info(kind).name);
}

}

namespace ReportPaper {
QList<Size> standardSizes()
{
    // Width and height are in millimetres, portrait.
    return {{QStringLiteral("A4"), 210, 297},
            {QStringLiteral("A5"), 148, 210},
            {QStringLiteral("B5"), 176, 250},
            {QStringLiteral("Letter"), 215.9, 279.4}};
}
}
