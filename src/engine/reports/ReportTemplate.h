#pragma once
#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

// A report template: pages, each with its paper and bands, each band with its
// objects. Lengths are millimetres; positions of objects are relative to their
// band's top-left corner. The model is plain data; the file format
// (ReportTemplateFile), the layout (ReportLayout) and the designer work on it.

enum class ReportObjectType { Text, Line, Rectangle, Image, Barcode };

enum class ReportBandKind {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // at the top of every page
    GroupHeader,   // before each group of master rows (groupExpression)
    MasterData,    // once per row of its data set (RMDBDataSet1 by default)
    DetailHeader,  // before the detail rows of each master row
    DetailData,    // once per detail row linked to the master row
    DetailFooter,  // after the detail rows of each master row
    GroupFooter,   // after each group
    ReportSummary, // once, after all rows
    PageFooter,    // at the bottom of every page
};

enum class ReportBarcodeType { Code128, QrCode };

struct ReportFont {
    // The sizes a template may ask for; the file refuses any other. Far beyond
    // what a page holds, yet small enough to keep pixel sizes within an int.
    static constexpr double kSmallestPointSize = 1;
    static constexpr double kLargestPointSize = 1000;

    QString family = QStringLiteral("WenQuanYi Micro Hei");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &) const = default;
};

struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm

    bool any() const { return left || top || right || bottom; }
    bool operator==(const ReportFrame &) const = default;
};

struct ReportObject {
    ReportObjectType type = ReportObjectType::Text;
    QString name;
    double x = 0, y = 0, width = 20, height = 5; // mm, within the band

    // Text and barcode: literals mixed with expressions in brackets.
    QString text;
    // A text one print puts in place of the template's (the company header, an
    // operator's name, a debt): printed as it stands, never read for
    // [expressions], and never written to the file, which keeps text.
    std::optional<QString> printText;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFrame frame;
    bool wordWrap = false;
    bool autoHeight = false;   // the object (and its band) grows to show all lines
    QString displayFormat;     // numbers ("#,##0.00") and dates ("yyyy-MM-dd")
    double padding = 0.5;      // mm between frame and text

    // Line, rectangle: pen width in mm. A line runs from the top-left to the
    // bottom-right corner of its box, so a zero height is a horizontal line.
    double lineWidth = 0.2;
    QString fillColor;         // "#rrggbb" or empty: no fill (text, rectangle)

    QByteArray imageData;      // PNG or JPEG bytes (image)
    bool keepAspect = true;

    ReportBarcodeType barcodeType = ReportBarcodeType::Code128;
    bool showBarcodeText = true;

    // What a print shows of the object's text: the print's own text, else the template's.
    const QString &shownText() const { return printText ? *printText : text; }
    bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
    ReportBandKind kind = ReportBandKind::MasterData;
    QString name;
    double height = 8; // mm
    QString dataSet;   // data bands: the data-set name they run over
    // Detail bands: the rows of the detail data set whose detailField equals
    // masterField of the master row. Both empty: every detail row.
    QString masterField;
    QString detailField;
    QString groupExpression; // group header: a new group starts when its value changes
    bool startNewPage = false;
    // A master band or detail header placed again at the top of a page that
    // continues its master row's detail rows, so the rows there stand under
    // the headings and the master they belong to.
    bool reprintOnNewPage = false;
    QList<ReportObject> objects;

    bool isDataBand() const { return kind == ReportBandKind::MasterData || kind == ReportBandKind::DetailData; }
    bool operator==(const ReportBand &) const = default;
};

struct ReportPage {
    QString name;
    QString paperName = QStringLiteral("A4"); // A4, A5, B5, Letter, Custom
    double paperWidth = 210, paperHeight = 297; // mm, portrait sense
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<ReportBand> bands;

    // Paper size as printed (landscape swaps the sides).
    QSizeF size() const;
    double contentWidth() const { return size().width() - marginLeft - marginRight; }
    const ReportBand *band(ReportBandKind kind) const;
    ReportBand *band(ReportBandKind kind);
    bool operator==(const ReportPage &) const = default;
};

struct ReportTemplate {
    QList<ReportPage> pages;

    // The first object of that name, searching the pages, their bands and
    // objects in order; nullptr when there is none.
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    bool operator==(const ReportTemplate &) const = default;
};

namespace ReportBandKinds {
// The stored name of a kind ("masterData") and back; nullopt-like false for unknown.
QString storedName(ReportBandKind kind);
bool fromStoredName(const QString &name, ReportBandKind *kind);
// The designer's caption ("主数据").
QString caption(ReportBandKind kind);
// The order bands of each kind take in a page, top to bottom.
QList<ReportBandKind> all();
// Default name of a new band of that kind ("MasterData1").
QString defaultName(ReportBandKind kind);
}

namespace ReportPaper {
struct Size {
    QString name;
    double width, height; // mm, portrait
};
// A4, A5, B5, Letter (Custom is any other size).
QList<Size> standardSizes();
}
