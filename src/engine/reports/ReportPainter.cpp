/*
 * Paints prepared report pages and single template objects with QPainter, in hundredths of a
 * millimetre. paintPage saves the painter and scales it from those units to device pixels. It
 * fills the paper white and hands each prepared item to paintObject, which picks a drawing path by
 * object type. Text layout comes from ReportTextFit, so textHeight and the painted text agree.
 * Barcodes are encoded with zint into a vector symbol whose rectangles and labels are scaled into
 * the object's box. barcodeError runs the same encoding only to report why it fails. Decoded
 * pictures are shared across calls through one cache.
 */
#include "ReportPainter.h"

#include "ReportTextFit.h"

#include <QCache>
#include <QColor>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ReportPainter {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Example: a box at 12.5 mm across, 5 mm wide becomes x 1250 and width 500 in painter units.
QRectF toUnits(const QRectF &mm)
{
    return {mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm};
}

// Decoded pictures, keyed by their bytes, so a logo is decoded once, not per page.
const QImage &decodedImage(const QByteArray &data)
{
    // The cache is keyed by the SHA-1 digest of the bytes, not the bytes themselves. It holds up
    // to 64 MB of decoded images, measured in kilobytes.
    static QCache<QByteArray, QImage> cache(64 * 1024); // cost in kilobytes
    // This is returned for data that does not decode, so callers only need to test isNull.
    static const QImage none;
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    if (QImage *hit = cache.object(key))
        return *hit;
    auto *image = new QImage(QImage::fromData(data));
    if (image->isNull()) {
        delete image;
        return none;
    }
    const qsizetype cost = qMax<qsizetype>(1, image->sizeInBytes() / 1024);
    // QCache deletes the image itself when insert fails, for example when one image costs more
    // than the whole cache. So the null image is returned, and the picture is not drawn.
    if (!cache.insert(key, image, cost))
        return none;
    // This is looked up again rather than returning *image, because insert hands ownership to the
    // cache.
    return *cache.object(key);
}

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Builds a zint vector symbol for text: a QR code, or Code 128 for any other type. Human-readable
// text is added only for Code 128 with showBarcodeText set. On any failure it sets *error and
// returns null, and the deleter frees the symbol on every return.
Symbol encode(const ReportObject &o, const QString &text, QString *error)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol) {
        *error = QStringLiteral("条码库不可用");
        return nullptr;
    }
    symbol->symbology = o.barcodeType == ReportBarcodeType::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = o.showBarcodeText && o.barcodeType == ReportBarcodeType::Code128 ? 1 : 0;
    const QByteArray utf8 = text.toUtf8();
    // Empty text is refused here, before zint is asked to encode it.
    if (utf8.isEmpty()) {
        *error = QStringLiteral("条码内容为空");
        return nullptr;
    }
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // zint results below ZINT_ERROR are warnings, and the symbol is still drawn. A missing vector
    // is treated as an error too, because painting reads only the vector.
    if (result >= ZINT_ERROR || !symbol->vector) {
        *error = QStringLiteral("条码无法编码：%1").arg(QString::fromLatin1(symbol->errtxt));
        return nullptr;
    }
    return symbol;
}

void paintBarcode(QPainter &p, const ReportObject &o, const QRectF &r, const QString &text)
{
    QString error;
    const Symbol symbol = encode(o, text, &error);
    // A symbol that cannot be encoded is shown as a red outline with the reason inside. The
    // barcode is not left out silently.
    if (!symbol) {
        p.setPen(QPen(Qt::red, 0));
        p.drawRect(r);
        QFont f = font(ReportFont{});
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, error);
        return;
    }
    const zint_vector *v = symbol->vector;
    // A symbol with no extent would make the scale factors below divide by zero.
    if (v->width <= 0 || v->height <= 0)
        return;
    // A QR code stays square and centred; bars stretch to the box.
    double sx = r.width() / v->width, sy = r.height() / v->height;
    double ox = r.x(), oy = r.y();
    // Example: a 3000×2000-unit box and a 25×25 QR vector give sx 120 and sy 80. The shared scale
    // is 80, so the 2000-unit-square symbol is shifted 500 units right to centre it.
    if (o.barcodeType == ReportBarcodeType::QrCode) {
        const double s = qMin(sx, sy);
        ox += (r.width() - v->width * s) / 2;
        oy += (r.height() - v->height * s) / 2;
        sx = sy = s;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect *rect = v->rectangles; rect; rect = rect->next) {
        if (rect->colour == 8) // white
            continue;
        p.drawRect(QRectF(ox + rect->x * sx, oy + rect->y * sy, rect->width * sx, rect->height * sy));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont f = font(ReportFont{});
        // The label's pixel size follows zint's font size at the smaller of the two scales, times
        // 0.9. It is never less than 1.
        f.setPixelSize(qMax(1, int(s->fsize * qMin(sx, sy) * 0.9)));
        p.setFont(f);
        const QString label = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double width = QFontMetricsF(f).horizontalAdvance(label);
        // halign 0 centres the label on s->x, and 2 ends it there. Any other value starts it
        // there.
        const double x = ox + s->x * sx - (s->halign == 0 ? width / 2 : (s->halign == 2 ? width : 0));
        p.drawText(QPointF(x, oy + s->y * sy), label);
    }
}

}

// Sizes a font in painter units rather than points, so it measures the same on every device that
// paintPage scales to.
QFont font(const ReportFont &f)
{
    QFont q(f.family);
    // Bounded before rounding: a size the template file would refuse (one made
    // in code) must not overflow the int.
    const double size = std::isfinite(f.pointSize)
        ? std::clamp(f.pointSize, ReportFont::kSmallestPointSize, ReportFont::kLargestPointSize)
        : ReportFont{}.pointSize;
    // Points convert to millimetres, then to units. Example: 9 pt is 3.175 mm, which is 317.5
    // units and rounds to 318 pixels. A non-finite size falls back to the default 9 pt. The 1000
    // pt ceiling stays near 35 278 units, well within an int.
    q.setPixelSize(qMax(1, qRound(size / kPointsPerMm * kUnitsPerMm)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

double textHeight(const ReportObject &o, const QString &text)
{
    // A zero height tells ReportTextFit that the box may grow downwards, so needed gives the full
    // height the text takes at the object's width.
    return ReportTextFit::fit(o, QSizeF(o.width, 0), text).needed.height();
}

void paintObject(QPainter &p, const ReportObject &o, const QRectF &rectMm, const QString &text)
{
    // The text fit below is measured in millimetres from rectMm, while drawing uses r in units.
    // The padding is converted the same way.
    const QRectF r = toUnits(rectMm);
    switch (o.type) {
    case ReportObjectType::Text: {
        if (!o.fillColor.isEmpty())
            p.fillRect(r, QColor(o.fillColor));
        if (!text.isEmpty()) {
            const double pad = o.padding * kUnitsPerMm;
            const ReportTextFit::Fit fit = ReportTextFit::fit(o, rectMm.size(), text);
            p.setPen(Qt::black);
            p.setFont(fit.font);
            // What fits in no way is drawn past the box rather than cut.
            p.drawText(r.adjusted(pad, pad, -pad, -pad), fit.flags | (fit.fits ? 0 : int(Qt::TextDontClip)), text);
        }
        // The frame is drawn after the text so its lines lie on top. The square caps make the
        // lines of adjacent sides close their corners.
        if (o.frame.any()) {
            QPen pen(Qt::black, o.frame.width * kUnitsPerMm);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            if (o.frame.left)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame.top)
                p.drawLine(r.topLeft(), r.topRight());
            if (o.frame.right)
                p.drawLine(r.topRight(), r.bottomRight());
            if (o.frame.bottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    case ReportObjectType::Line: {
        QPen pen(Qt::black, o.lineWidth * kUnitsPerMm);
        // Flat caps stop the line exactly at its box corners. A zero-height box gives a horizontal
        // rule.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case ReportObjectType::Rectangle: {
        QPen pen(Qt::black, o.lineWidth * kUnitsPerMm);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(o.fillColor.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(o.fillColor)));
        p.drawRect(r);
        // The brush is reset so later outlines, such as a failed barcode's rectangle, are not
        // filled with this colour.
        p.setBrush(Qt::NoBrush);
        break;
    }
    case ReportObjectType::Image: {
        const QImage &image = decodedImage(o.imageData);
        if (image.isNull())
            break;
        QRectF target = r;
        if (o.keepAspect) {
            // Example: a 400×200 picture in a 1000×1000-unit box is drawn 1000×500, centred 250
            // units down.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                            size.width(), size.height());
        }
        p.drawImage(target, image);
        break;
    }
    case ReportObjectType::Barcode:
        paintBarcode(p, o, r, text);
        break;
    }
}

void paintPage(QPainter &p, const PreparedPage &page, double dotsPerMm)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Example: about 11.81 dots per mm (300 dpi) scales each unit to about 0.118 pixels. The save
    // and restore keep this scale and the render hints from reaching the caller's painter.
    p.scale(dotsPerMm / kUnitsPerMm, dotsPerMm / kUnitsPerMm);
    p.fillRect(toUnits(QRectF(QPointF(0, 0), page.size)), Qt::white);
    for (const PreparedItem &item : page.items)
        paintObject(p, *item.object, item.rect, item.text);
    p.restore();
}

QString barcodeError(const ReportObject &object, const QString &text)
{
    QString error;
    // The encoded symbol is dropped at once. Only the message is kept, and it stays empty when
    // encoding succeeds.
    encode(object, text, &error);
    return error;
}

}
