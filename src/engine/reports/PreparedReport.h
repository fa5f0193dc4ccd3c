#pragma once
#include "ReportTemplate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// A report laid out into pages: every band placed, every text worked out.
// Painting a page only draws what is here, so any page paints at once
// whatever the report's length, and the preview, the printer and PDF draw
// the same thing.

struct PreparedItem {
    const ReportObject *object = nullptr; // in PreparedReport::reportTemplate
    QRectF rect;                          // millimetres on the page
    QString text;                         // text and barcode objects: as printed
    // The text may be a number (a numeric field, an expression alone, a number
    // format); the table export writes it as one when it reads as one. A text
    // field (a code of digits) never is.
    bool number = false;
};

struct PreparedBand {
    const ReportBand *band = nullptr;
    double top = 0, height = 0; // millimetres on the page
    int firstItem = 0, itemCount = 0;
    bool reprinted = false; // placed again on a continuation page (ReportBand::reprintOnNewPage)
};

struct PreparedPage {
    int templatePage = 0;
    QSizeF size;            // millimetres, as printed
    bool landscape = false; // the paper is turned
    QSizeF paperSize;       // millimetres, portrait sense (for the printer's paper)
    QString paperName;
    QVector<PreparedBand> bands;
    QVector<PreparedItem> items;
};

struct PreparedReport {
    std::shared_ptr<const ReportTemplate> reportTemplate;
    QVector<PreparedPage> pages;
    // Columns the paper is too narrow for even with the page scaled down
    // (ReportPageFit): by heading, for the preview to name.
    QStringList notFitting;

    int pageCount() const { return int(pages.size()); }
};
