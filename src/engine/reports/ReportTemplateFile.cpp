/*
 * Writes a report template as indented JSON and reads it back, checking every value as it goes.
 * The root carries kavantoReport set to the format version. Below it, the pages, bands and objects
 * are written with defaults left out, and the reader fills those from the model's defaults.
 * Reading runs through Reader, page by page. Each page checks its paper and margins, then its
 * bands, then the objects of each band against that page's bounds. The first fault stops the read,
 * with a message naming its place. load adds a bounded file read with one message per outcome, and
 * save replaces the file whole.
 */
#include "ReportTemplateFile.h"
#include "BoundedRead.h"
#include "FileReplace.h"
#include "JsonErrorText.h"
#include "OsErrorText.h"
#include "ReportPageBounds.h"
#include "SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace ReportTemplateFile {

namespace {

const char *const kFormatKey = "kavantoReport";
const int kFormatVersion = 1;

// Millimetres to three decimals, so a dragged object does not store 12.300000000000001.
QJsonValue mm(double value)
{
    // Example: 12.300000000000001 × 1000 rounds to 12300, which stores as 12.3.
    return std::round(value * 1000.0) / 1000.0;
}

QString alignText(Qt::Alignment a)
{
    // Horizontal flags are tested in this order: centre, right, justify. Anything else, with no
    // flag at all included, is stored as left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QString valignText(Qt::Alignment a)
{
    // AlignVCenter and an alignment with no vertical flag both store as center, the reader's
    // default.
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

QString typeText(ReportObjectType type)
{
    switch (type) {
    case ReportObjectType::Text: return QStringLiteral("text");
    case ReportObjectType::Line: return QStringLiteral("line");
    case ReportObjectType::Rectangle: return QStringLiteral("rectangle");
    case ReportObjectType::Image: return QStringLiteral("image");
    case ReportObjectType::Barcode: return QStringLiteral("barcode");
    }
    // This is reached only for a value outside the enum, which is then written as text.
    return QStringLiteral("text");
}

QJsonObject objectToJson(const ReportObject &o)
{
    // Fields equal to these defaults are left out. The reader starts from the same defaults, so
    // leaving them out loses nothing.
    const ReportObject d; // defaults
    QJsonObject j;
    j.insert("type", typeText(o.type));
    j.insert("name", o.name);
    j.insert("x", mm(o.x));
    j.insert("y", mm(o.y));
    j.insert("width", mm(o.width));
    j.insert("height", mm(o.height));
    // Text is written only for objects that print text. The reader still accepts it on any type.
    const bool textual = o.type == ReportObjectType::Text || o.type == ReportObjectType::Barcode;
    if (textual)
        j.insert("text", o.text);
    if (o.type == ReportObjectType::Text) {
        QJsonObject font;
        font.insert("family", o.font.family);
        // The font size is in points and is written unrounded, unlike the millimetre values.
        font.insert("size", o.font.pointSize);
        if (o.font.bold)
            font.insert("bold", true);
        if (o.font.italic)
            font.insert("italic", true);
        if (o.font.underline)
            font.insert("underline", true);
        j.insert("font", font);
        if (alignText(o.alignment) != QLatin1String("left"))
            j.insert("align", alignText(o.alignment));
        if (valignText(o.alignment) != QLatin1String("center"))
            j.insert("valign", valignText(o.alignment));
        if (o.frame.any()) {
            // Sides are written as letters in a fixed order, for example "LTB" for a frame with no
            // right side.
            QString sides;
            if (o.frame.left)
                sides += QLatin1Char('L');
            if (o.frame.top)
                sides += QLatin1Char('T');
            if (o.frame.right)
                sides += QLatin1Char('R');
            if (o.frame.bottom)
                sides += QLatin1Char('B');
            j.insert("frame", sides);
            // The frame width is kept only when some side is drawn. Otherwise it is dropped on
            // saving.
            if (o.frame.width != d.frame.width)
                j.insert("frameWidth", mm(o.frame.width));
        }
        if (o.wordWrap)
            j.insert("wordWrap", true);
        if (o.autoHeight)
            j.insert("autoHeight", true);
        if (!o.displayFormat.isEmpty())
            j.insert("format", o.displayFormat);
        if (o.padding != d.padding)
            j.insert("padding", mm(o.padding));
    }
    if (o.type == ReportObjectType::Line || o.type == ReportObjectType::Rectangle)
        j.insert("lineWidth", mm(o.lineWidth));
    if ((o.type == ReportObjectType::Text || o.type == ReportObjectType::Rectangle) && !o.fillColor.isEmpty())
        j.insert("fill", o.fillColor);
    if (o.type == ReportObjectType::Image) {
        // The picture bytes go in as base64 text, because JSON holds no raw bytes.
        j.insert("image", QString::fromLatin1(o.imageData.toBase64()));
        if (!o.keepAspect)
            j.insert("keepAspect", false);
    }
    if (o.type == ReportObjectType::Barcode) {
        j.insert("symbology", o.barcodeType == ReportBarcodeType::QrCode ? QStringLiteral("qr")
                                                                         : QStringLiteral("code128"));
        if (!o.showBarcodeText)
            j.insert("showText", false);
    }
    return j;
}

QJsonObject bandToJson(const ReportBand &b)
{
    QJsonObject j;
    // The stored name comes from the band-kind table, and the reader's fromStoredName maps it
    // back.
    j.insert("kind", ReportBandKinds::storedName(b.kind));
    j.insert("name", b.name);
    j.insert("height", mm(b.height));
    if (!b.dataSet.isEmpty())
        j.insert("dataSet", b.dataSet);
    if (!b.masterField.isEmpty())
        j.insert("masterField", b.masterField);
    if (!b.detailField.isEmpty())
        j.insert("detailField", b.detailField);
    if (!b.groupExpression.isEmpty())
        j.insert("groupBy", b.groupExpression);
    if (b.startNewPage)
        j.insert("startNewPage", true);
    if (b.reprintOnNewPage)
        j.insert("reprintOnNewPage", true);
    QJsonArray objects;
    for (const ReportObject &o : b.objects)
        objects.append(objectToJson(o));
    j.insert("objects", objects);
    return j;
}

QJsonObject pageToJson(const ReportPage &p)
{
    QJsonObject j;
    if (!p.name.isEmpty())
        j.insert("name", p.name);
    j.insert("paper", p.paperName);
    j.insert("width", mm(p.paperWidth));
    j.insert("height", mm(p.paperHeight));
    if (p.landscape)
        j.insert("landscape", true);
    // Margins are written as one array in the order left, top, right, bottom. Reader::page reads
    // them in the same order.
    j.insert("margins", QJsonArray{mm(p.marginLeft), mm(p.marginTop), mm(p.marginRight), mm(p.marginBottom)});
    QJsonArray bands;
    for (const ReportBand &b : p.bands)
        bands.append(bandToJson(b));
    j.insert("bands", bands);
    return j;
}

// Reading: every value is checked for its type; the first fault ends the read
// with a message that says where it is.
class Reader
{
public:
    // This holds the first fault only. It stays empty while everything read so far is valid.
    QString error;

    // The first message is kept, and later calls only return false. That lets a caller write
    // return fail(...) at any depth.
    bool fail(const QString &where, const QString &what)
    {
        if (error.isEmpty())
            error = where + QStringLiteral("：") + what;
        return false;
    }

    // A missing key fails only when required. Otherwise *out keeps its default. Negative numbers
    // are refused, and with positive set so is zero. Example: x 0 passes, x -1 fails, and a paper
    // width of 0 fails.
    bool number(const QJsonObject &j, const char *key, double *out, const QString &where, bool required = false,
                bool positive = false)
    {
        const QJsonValue v = j.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                return fail(where, QStringLiteral("缺少“%1”").arg(QLatin1String(key)));
            return true;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(where, QStringLiteral("“%1”不是数字").arg(QLatin1String(key)));
        if (positive ? v.toDouble() <= 0 : v.toDouble() < 0)
            return fail(where, QStringLiteral("“%1”超出范围").arg(QLatin1String(key)));
        *out = v.toDouble();
        return true;
    }

    // Like flag, a missing key leaves *out unchanged, so the model's default or a caller's preset
    // value stands.
    bool text(const QJsonObject &j, const char *key, QString *out, const QString &where)
    {
        const QJsonValue v = j.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isString())
            return fail(where, QStringLiteral("“%1”不是文字").arg(QLatin1String(key)));
        *out = v.toString();
        return true;
    }

    bool flag(const QJsonObject &j, const char *key, bool *out, const QString &where)
    {
        const QJsonValue v = j.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(where, QStringLiteral("“%1”不是 true 或 false").arg(QLatin1String(key)));
        *out = v.toBool();
        return true;
    }

    bool object(const QJsonValue &value, ReportObject *o, const ReportPage &page, const QString &where)
    {
        if (!value.isObject())
            return fail(where, QStringLiteral("不是对象"));
        const QJsonObject j = value.toObject();
        // A missing or non-text type reads as an empty string, and so fails as an unknown type.
        const QString type = j.value("type").toString();
        if (type == QLatin1String("text"))
            o->type = ReportObjectType::Text;
        else if (type == QLatin1String("line"))
            o->type = ReportObjectType::Line;
        else if (type == QLatin1String("rectangle"))
            o->type = ReportObjectType::Rectangle;
        else if (type == QLatin1String("image"))
            o->type = ReportObjectType::Image;
        else if (type == QLatin1String("barcode"))
            o->type = ReportObjectType::Barcode;
        else
            return fail(where, QStringLiteral("未知的对象类型“%1”").arg(type));
        if (!text(j, "name", &o->name, where) || !number(j, "x", &o->x, where, true)
            || !number(j, "y", &o->y, where, true) || !number(j, "width", &o->width, where, true)
            || !number(j, "height", &o->height, where, true) || !text(j, "text", &o->text, where))
            return false;
        // Faults from here on add the object's name to its place, once that name is known.
        const QString named = where + QStringLiteral("“%1”").arg(o->name);
        // An object off its paper, or larger than it, would be missing from the print without a word.
        if (const QString fault = ReportPageBounds::objectFault(page, *o); !fault.isEmpty())
            return fail(named, fault);
        if (j.contains("font")) {
            if (!j.value("font").isObject())
                return fail(named, QStringLiteral("“font”不是对象"));
            const QJsonObject f = j.value("font").toObject();
            // The size must be above zero as a number, and then also within 1–1000 points.
            // Example: 0.5 fails the range check with the size and the limits in the message.
            if (!text(f, "family", &o->font.family, named) || !number(f, "size", &o->font.pointSize, named, false, true)
                || !flag(f, "bold", &o->font.bold, named) || !flag(f, "italic", &o->font.italic, named)
                || !flag(f, "underline", &o->font.underline, named))
                return false;
            if (o->font.pointSize < ReportFont::kSmallestPointSize || o->font.pointSize > ReportFont::kLargestPointSize)
                return fail(named, QStringLiteral("字号 %1 超出范围（%2–%3 磅）")
                                       .arg(o->font.pointSize)
                                       .arg(ReportFont::kSmallestPointSize)
                                       .arg(ReportFont::kLargestPointSize));
        }
        // Absent keys keep the stored defaults of left and centre, matching what objectToJson
        // leaves out.
        QString align = QStringLiteral("left"), valign = QStringLiteral("center");
        if (!text(j, "align", &align, named) || !text(j, "valign", &valign, named))
            return false;
        Qt::Alignment a;
        if (align == QLatin1String("left"))
            a = Qt::AlignLeft;
        else if (align == QLatin1String("center"))
            a = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            a = Qt::AlignRight;
        else if (align == QLatin1String("justify"))
            a = Qt::AlignJustify;
        else
            return fail(named, QStringLiteral("未知的对齐方式“%1”").arg(align));
        if (valign == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (valign == QLatin1String("center"))
            a |= Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            return fail(named, QStringLiteral("未知的对齐方式“%1”").arg(valign));
        o->alignment = a;
        QString frame;
        if (!text(j, "frame", &frame, named))
            return false;
        // Letters may come in any order and repeat. An empty string means no frame, and any other
        // letter fails.
        for (const QChar c : frame) {
            if (c == QLatin1Char('L'))
                o->frame.left = true;
            else if (c == QLatin1Char('T'))
                o->frame.top = true;
            else if (c == QLatin1Char('R'))
                o->frame.right = true;
            else if (c == QLatin1Char('B'))
                o->frame.bottom = true;
            else
                return fail(named, QStringLiteral("边框“%1”只能由 L、T、R、B 组成").arg(frame));
        }
        QString image;
        QString symbology = QStringLiteral("code128");
        // These are read for every object type, even though the writer emits each only for some
        // types.
        if (!number(j, "frameWidth", &o->frame.width, named) || !flag(j, "wordWrap", &o->wordWrap, named)
            || !flag(j, "autoHeight", &o->autoHeight, named) || !text(j, "format", &o->displayFormat, named)
            || !number(j, "padding", &o->padding, named) || !number(j, "lineWidth", &o->lineWidth, named)
            || !text(j, "fill", &o->fillColor, named) || !text(j, "image", &image, named)
            || !flag(j, "keepAspect", &o->keepAspect, named) || !text(j, "symbology", &symbology, named)
            || !flag(j, "showText", &o->showBarcodeText, named))
            return false;
        // An empty or absent image gives empty data.
        o->imageData = QByteArray::fromBase64(image.toLatin1());
        if (symbology == QLatin1String("code128"))
            o->barcodeType = ReportBarcodeType::Code128;
        else if (symbology == QLatin1String("qr"))
            o->barcodeType = ReportBarcodeType::QrCode;
        else
            return fail(named, QStringLiteral("未知的条码类型“%1”").arg(symbology));
        return true;
    }

    bool band(const QJsonValue &value, ReportBand *b, const ReportPage &page, const QString &where)
    {
        if (!value.isObject())
            return fail(where, QStringLiteral("不是对象"));
        const QJsonObject j = value.toObject();
        const QString kind = j.value("kind").toString();
        // The kind must be one of the table's stored names, compared exactly.
        if (!ReportBandKinds::fromStoredName(kind, &b->kind))
            return fail(where, QStringLiteral("未知的区类型“%1”").arg(kind));
        // Height is required, and zero is allowed here. bandFault then checks it against the
        // page's printable height.
        if (!text(j, "name", &b->name, where) || !number(j, "height", &b->height, where, true)
            || !text(j, "dataSet", &b->dataSet, where) || !text(j, "masterField", &b->masterField, where)
            || !text(j, "detailField", &b->detailField, where) || !text(j, "groupBy", &b->groupExpression, where)
            || !flag(j, "startNewPage", &b->startNewPage, where)
            || !flag(j, "reprintOnNewPage", &b->reprintOnNewPage, where))
            return false;
        if (const QString fault = ReportPageBounds::bandFault(page, *b); !fault.isEmpty())
            return fail(where + QStringLiteral("“%1”").arg(b->name), fault);
        // A detail link needs both fields, or neither, which means every detail row.
        if (b->masterField.isEmpty() != b->detailField.isEmpty())
            return fail(where, QStringLiteral("主字段和明细字段须同时填写"));
        const QJsonValue objects = j.value("objects");
        // A missing objects key gives a band with no objects, because toArray on an undefined
        // value is empty.
        if (!objects.isUndefined() && !objects.isArray())
            return fail(where, QStringLiteral("“objects”不是数组"));
        const QJsonArray list = objects.toArray();
        for (int i = 0; i < list.size(); ++i) {
            // Each object starts from default values, so keys the file leaves out take the model's
            // defaults.
            ReportObject o;
            // Objects are numbered from 1 in the place shown to the user.
            if (!object(list.at(i), &o, page, where + QStringLiteral("第 %1 个对象").arg(i + 1)))
                return false;
            b->objects << o;
        }
        return true;
    }

    bool page(const QJsonValue &value, ReportPage *p, const QString &where)
    {
        if (!value.isObject())
            return fail(where, QStringLiteral("不是对象"));
        const QJsonObject j = value.toObject();
        // Paper width and height are required and must be above zero, before the sides are checked
        // against the paper bounds.
        if (!text(j, "name", &p->name, where) || !text(j, "paper", &p->paperName, where)
            || !number(j, "width", &p->paperWidth, where, true, true)
            || !number(j, "height", &p->paperHeight, where, true, true)
            || !flag(j, "landscape", &p->landscape, where))
            return false;
        // A page of a thousandth of a millimetre prints nothing but page numbers, one
        // of a kilometre a single blank page.
        if (const QString fault = ReportPageBounds::paperFault(*p); !fault.isEmpty())
            return fail(where, fault);
        const QJsonValue margins = j.value("margins");
        if (!margins.isUndefined()) {
            // A non-array gives an empty array here, so the same size check rejects it.
            const QJsonArray m = margins.toArray();
            if (!margins.isArray() || m.size() != 4)
                return fail(where, QStringLiteral("“margins”须是四个数字"));
            double *targets[] = {&p->marginLeft, &p->marginTop, &p->marginRight, &p->marginBottom};
            for (int i = 0; i < 4; ++i) {
                if (!m.at(i).isDouble() || m.at(i).toDouble() < 0)
                    return fail(where, QStringLiteral("“margins”须是四个数字"));
                *targets[i] = m.at(i).toDouble();
            }
        }
        // Margins are compared with the paper as printed, so landscape swaps the sides. Example:
        // landscape A4 is 297 mm across, so left and right margins of 150 and 150 fail.
        const QSizeF size = p->size();
        if (p->marginLeft + p->marginRight >= size.width() || p->marginTop + p->marginBottom >= size.height())
            return fail(where, QStringLiteral("页边距大于纸张"));
        const QJsonArray bands = j.value("bands").toArray();
        // Bands must be an array, though it may be empty.
        if (!j.value("bands").isArray())
            return fail(where, QStringLiteral("缺少“bands”"));
        for (int i = 0; i < bands.size(); ++i) {
            ReportBand b;
            // Bands are read against *p, whose paper and margins are already final, because band
            // bounds depend on the printable height.
            if (!band(bands.at(i), &b, *p, where + QStringLiteral("第 %1 个区").arg(i + 1)))
                return false;
            // The band is fully parsed before the duplicate check, so a malformed second band
            // reports its own fault first.
            if (p->band(b.kind))
                return fail(where + QStringLiteral("第 %1 个区").arg(i + 1),
                            QStringLiteral("一页只能有一个“%1”区").arg(ReportBandKinds::caption(b.kind)));
            p->bands << b;
        }
        return true;
    }
};

int lineOfOffset(const QByteArray &text, int offset)
{
    return int(text.left(offset).count('\n')) + 1;
}

}

QByteArray toJson(const ReportTemplate &report)
{
    QJsonObject root;
    // The marker with its version is what fromJson looks for to accept a file.
    root.insert(QLatin1String(kFormatKey), kFormatVersion);
    QJsonArray pages;
    for (const ReportPage &p : report.pages)
        pages.append(pageToJson(p));
    root.insert("pages", pages);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("第 %1 行：%2")
                         .arg(lineOfOffset(json, parseError.offset))
                         .arg(JsonErrorText::describe(parseError.error));
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    // A missing key or a different number reads as a version other than 1 through toInt, and so
    // fails.
    if (!doc.isObject() || root.value(QLatin1String(kFormatKey)).toInt() != kFormatVersion) {
        if (error)
            *error = QStringLiteral("不是本程序的报表模板（缺少“%1”: %2）")
                         .arg(QLatin1String(kFormatKey))
                         .arg(kFormatVersion);
        return std::nullopt;
    }
    Reader reader;
    ReportTemplate report;
    const QJsonArray pages = root.value("pages").toArray();
    // A missing or non-array pages value is empty here too. The fault is recorded first, so the
    // loop below never runs.
    if (pages.isEmpty())
        reader.fail(QStringLiteral("模板"), QStringLiteral("没有页"));
    // Reading stops at the first page that fails. No partial template is returned.
    for (int i = 0; i < pages.size() && reader.error.isEmpty(); ++i) {
        ReportPage p;
        if (reader.page(pages.at(i), &p, QStringLiteral("第 %1 页").arg(i + 1)))
            report.pages << p;
    }
    if (!reader.error.isEmpty()) {
        if (error)
            *error = reader.error;
        return std::nullopt;
    }
    return report;
}

LoadResult load(const QString &path)
{
    LoadResult result;
    const QString name = QFileInfo(path).fileName();
    const BoundedRead file = BoundedRead::file(path, kMaxFileSize);
    switch (file.outcome()) {
    case BoundedRead::Outcome::Read:
        break;
    case BoundedRead::Outcome::Missing:
        // missing is set only for this outcome, so it can be told apart from a file that exists
        // but cannot be used.
        result.missing = true;
        result.error = QStringLiteral("找不到报表模板文件 %1（%2）").arg(name, QDir::toNativeSeparators(path));
        return result;
    case BoundedRead::Outcome::NotRegular: {
        // A pipe, folder or device (or a link to one) is no template: moved
        // out of the way, so the next start puts the default one back.
        const QString aside = SetAside::rename(path, QStringLiteral(".not-a-file"));
        // If the rename fails, aside is empty and the message says only that the file was not
        // read.
        result.error = aside.isEmpty()
            ? QStringLiteral("报表模板文件 %1 不是普通文件（是文件夹、管道或设备），程序没有读取它").arg(name)
            : QStringLiteral("报表模板文件 %1 不是普通文件（是文件夹、管道或设备），程序没有读取它，"
                             "已把它改名为“%2”放在一边；下次启动程序时会装回默认的模板")
                  .arg(name, QFileInfo(aside).fileName());
        return result;
    }
    case BoundedRead::Outcome::TooLarge:
        result.error = QStringLiteral("报表模板文件 %1 超过 %2，不是程序能用的模板，程序没有读取它")
                           .arg(name, BoundedRead::sizeText(kMaxFileSize));
        return result;
    case BoundedRead::Outcome::Failed:
        result.error = QStringLiteral("无法打开报表模板文件 %1：%2").arg(name, OsErrorText::describe(file.error()));
        return result;
    }
    QString why;
    // why carries fromJson's message with its place, prefixed with the file name.
    result.report = fromJson(file.bytes(), &why);
    if (!result.report)
        result.error = QStringLiteral("报表模板文件 %1 无法读取：%2").arg(name, why);
    return result;
}

bool save(const ReportTemplate &report, const QString &path, QString *error)
{
    // A link is followed to the file it names (the link itself stays), its
    // mode kept; a file another user owns is not taken over.
    QString why;
    // The whole JSON text is handed over in one call, and only a failure's reason comes back, in
    // why.
    if (FileReplace::replaceWhole(path, toJson(report),
                                  {FileReplace::Links::Follow, FileReplace::Mode::Kept, FileReplace::Existing::Replace,
                                   FileReplace::OtherOwner::Refuse},
                                  &why))
        return true;
    if (error)
        *error = QStringLiteral("报表模板 %1 没有保存：%2").arg(QFileInfo(path).fileName(), why);
    return false;
}

}
