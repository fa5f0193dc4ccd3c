#pragma once
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Draws report pages and objects through QPainter: one code path for the
// preview, the printer, PDF and the designer.
//
// Objects are drawn in units of a hundredth of a millimetre, with fonts sized
// in those units and hinting off, so a text breaks into the same lines at every
// zoom and on every device, and the heights the layout measured hold when printed.
namespace ReportPainter {

constexpr double kUnitsPerMm = 100.0;

QFont font(const ReportFont &font);

// Height in millimetres that the text needs in the object as wide as it is,
// set as ReportTextFit sets it in a box that grows downwards, padding included.
double textHeight(const ReportObject &object, const QString &text);

// Paints a page with its top-left corner at the painter's origin, at
// dotsPerMm device pixels per millimetre. The paper is filled white.
void paintPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// Paints one object into rect (millimetres) on a painter already scaled to
// units (see kUnitsPerMm). text: the text as printed (the designer passes the
// source text).
void paintObject(QPainter &painter, const ReportObject &object, const QRectF &rect, const QString &text);

// Why a barcode cannot be drawn ("" when it can): text Code 128 cannot hold, empty text.
QString barcodeError(const ReportObject &object, const QString &text);

}
