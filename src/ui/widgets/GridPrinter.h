#pragma once
#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>

class GridModel;
class QPrinter;

// What a grid printout shows besides the rows.
struct GridPrintOptions
{
    QString title;       // large, centred on the first page
    QString pageHeader;  // small, at the top left of every page
    QString pageHeaderCenter; // small, centred at the top of every page; one line per "\n"
    QString textBefore;  // under the title, before the rows
    QString textAfter;   // after the footer row on the last page
    QDate date;          // at the top right of every page; invalid: today
    bool dateAtTop = true; // false: no date at the top (footerLeft may carry it)
    QString footerLeft;  // small, at the bottom left of every page
    bool pageNumbers = true; // "第 x 页 / 共 y 页" at the bottom of every page
    bool pageNumbersRight = false; // instead "x/y" at the bottom right
};

// Prints every row of a grid's model (shown columns only, titles, footer row)
// onto a printer, which may be a PDF file or a preview's printer.
class GridPrinter
{
public:
    GridPrinter(const GridModel &model, const GridPrintOptions &options);

    // Paints all pages. False when the printer could not be started.
    bool print(QPrinter *printer) const;
    // Landscape when the columns would not fit across a portrait page even
    // in the smallest print.
    QPageLayout::Orientation orientationFor(const QPrinter &printer) const;

    // Pages as pieces of rows: a row's pixels from `from`, `height` of them
    // (the whole row unless it is taller than a page, when it goes on over
    // the next pages, cut between text lines: lineOffset plus whole
    // lineSteps from the row's top). The end (footer row and textAfter) may
    // take a page of its own. Public for the page count and for tests.
    struct Slice
    {
        int row;
        int from;
        int height;
        bool operator==(const Slice &) const = default;
    };
    using Page = QList<Slice>;
    static QList<Page> paginate(const QList<int> &rowHeights, int firstPageHeight, int otherPageHeight,
                                int endHeight, int lineStep, int lineOffset = 0);

private:
    // A column's width as the screen would fit it, over the first rows.
    int screenWidth(int column) const;

    const GridModel &m_model;
    GridPrintOptions m_options;
};
