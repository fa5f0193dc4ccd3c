/*
 * Writes a grid's column set as versioned, indented JSON, reads it back, and fits a stored set
 * onto the columns a list has now. toJson writes every column setting except the sort marker.
 * fromJson fills missing optional keys with defaults and rejects the whole text at the first bad
 * column. merge matches columns by field name without regard to case: it keeps the stored order
 * and settings, and it places each column the stored set lacks after the column it followed
 * before.
 */
#include "GridColumn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Written into every saved set. fromJson refuses any other value; a missing version reads as 0 and
// is refused too.
const int kFormatVersion = 1;

QString footerKindName(GridFooterKind kind)
{
    switch (kind) {
    case GridFooterKind::Text: return QStringLiteral("text");
    case GridFooterKind::Sum: return QStringLiteral("sum");
    case GridFooterKind::None: break;
    }
    // Reached for None and for any value outside the enum.
    return QStringLiteral("none");
}

bool footerKindFromName(const QString &name, GridFooterKind *kind)
{
    if (name == QLatin1String("none"))
        *kind = GridFooterKind::None;
    else if (name == QLatin1String("text"))
        *kind = GridFooterKind::Text;
    else if (name == QLatin1String("sum"))
        *kind = GridFooterKind::Sum;
    else
        return false;
    return true;
}

QString alignmentName(Qt::Alignment a)
{
    // Left wins over centre. Anything else, including no horizontal flag at all, is stored as
    // right, and the vertical part is not stored.
    if (a & Qt::AlignLeft)
        return QStringLiteral("left");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("right");
}

Qt::Alignment alignmentFromName(const QString &name)
{
    if (name == QLatin1String("left"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (name == QLatin1String("center"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    // An unknown or missing name falls back to right, which is also the footer's default
    // alignment.
    return Qt::AlignRight | Qt::AlignVCenter;
}

// Field names match without regard to case; returns the first match, or -1 when none matches.
int indexOfField(const QList<GridColumn> &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}

namespace GridColumns {

QByteArray toJson(const QList<GridColumn> &columns)
{
    QJsonArray list;
    for (const GridColumn &c : columns) {
        QJsonObject footer{{QStringLiteral("kind"), footerKindName(c.footerKind)},
                           {QStringLiteral("text"), c.footerText},
                           {QStringLiteral("format"), c.footerFormat},
                           {QStringLiteral("align"), alignmentName(c.footerAlignment)}};
        list.append(QJsonObject{{QStringLiteral("field"), c.field},
                                {QStringLiteral("title"), c.title},
                                {QStringLiteral("width"), c.width},
                                {QStringLiteral("userWidth"), c.widthByUser},
                                {QStringLiteral("visible"), c.visible},
                                {QStringLiteral("format"), c.displayFormat},
                                {QStringLiteral("checkBox"), c.checkBox},
                                {QStringLiteral("footer"), footer}});
    }
    QJsonObject root{{QStringLiteral("version"), kFormatVersion}, {QStringLiteral("columns"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool fromJson(const QByteArray &json, QList<GridColumn> *columns, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Text that does not parse fails with the parser's message. A document whose top level is an
    // array gives an empty object, which then fails the version check.
    if (doc.isNull())
        return fail(parseError.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("version")).toInt() != kFormatVersion)
        return fail(QStringLiteral("unknown column set version"));
    const QJsonValue listValue = root.value(QStringLiteral("columns"));
    if (!listValue.isArray())
        return fail(QStringLiteral("no column list"));

    // Columns collect in a local list, so *columns changes only after every column has parsed.
    QList<GridColumn> result;
    for (const QJsonValue &v : listValue.toArray()) {
        const QJsonObject o = v.toObject();
        GridColumn c;
        c.field = o.value(QStringLiteral("field")).toString();
        // Width must be a JSON number. Every other key has a default: the title falls back to the
        // field, visible to true, the flags to false and the footer kind to none.
        if (c.field.isEmpty() || !o.value(QStringLiteral("width")).isDouble())
            return fail(QStringLiteral("column without field or width"));
        c.title = o.value(QStringLiteral("title")).toString(c.field);
        // A negative width is clamped to 0.
        c.width = qMax(0, o.value(QStringLiteral("width")).toInt());
        c.widthByUser = o.value(QStringLiteral("userWidth")).toBool(false);
        c.visible = o.value(QStringLiteral("visible")).toBool(true);
        c.displayFormat = o.value(QStringLiteral("format")).toString();
        c.checkBox = o.value(QStringLiteral("checkBox")).toBool(false);
        const QJsonObject footer = o.value(QStringLiteral("footer")).toObject();
        if (!footerKindFromName(footer.value(QStringLiteral("kind")).toString(QStringLiteral("none")),
                                &c.footerKind))
            return fail(QStringLiteral("unknown footer kind"));
        c.footerText = footer.value(QStringLiteral("text")).toString();
        c.footerFormat = footer.value(QStringLiteral("format")).toString();
        c.footerAlignment = alignmentFromName(footer.value(QStringLiteral("align")).toString());
        result.append(c);
    }
    *columns = result;
    return true;
}

QList<GridColumn> merge(const QList<GridColumn> &current, const QList<GridColumn> &stored)
{
    QList<GridColumn> result;
    for (const GridColumn &s : stored) {
        const int at = indexOfField(current, s.field);
        // A stored field the current list lacks is dropped. A field stored twice, in any letter
        // case, keeps only its first entry.
        if (at < 0 || indexOfField(result, s.field) >= 0)
            continue;
        GridColumn c = s;
        // The current spelling of the field name and the live sort marker replace the stored ones,
        // because the name match ignores case and the marker is never saved.
        c.field = current.at(at).field;
        c.sortMarker = current.at(at).sortMarker;
        result.append(c);
    }
    // insertAt is the slot just after the last matched current column, so an unmatched column
    // lands after its old predecessor, and leading new columns go first. Example: current A,B,C
    // and stored C,A give C,A; then B is inserted after A, giving C,A,B.
    int insertAt = 0;
    for (const GridColumn &c : current) {
        const int found = indexOfField(result, c.field);
        if (found >= 0) {
            insertAt = found + 1;
            continue;
        }
        result.insert(insertAt++, c);
    }
    return result;
}

}
