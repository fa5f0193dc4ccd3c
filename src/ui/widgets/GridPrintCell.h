#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QTextOption>
#include <climits>

class QPaintDevice;
class QPainter;

// A grid cell's text as a printout sets it: whole, never cut or elided, on as
// many lines as it needs in its column.
//
// Words (names, addresses: a text with a blank or a CJK character) wrap at the
// column's width, between words where there are any and at any character
// where a word or a run of CJK characters is wider. An unbroken text (a
// number, a phone number, a code) stays on one line: it is set smaller, down
// to the print's smallest size, and wraps only when it is wider than the whole
// column even then.
class GridPrintCell
{
public:
    // body: the print's font; smallest: the least size an unbroken text may
    // take; innerWidth: the column's width inside its padding, device pixels.
    GridPrintCell(const QString &text, const QFont &body, const QFont &smallest, int innerWidth,
                  Qt::Alignment alignment, QPaintDevice *device);

    // True for a text without blanks and without CJK characters.
    static bool isUnbroken(const QString &text);

    // Device pixels the lines take: whole lines of lineStep pixels each.
    int height() const { return m_height; }
    int lineStep() const { return m_lineStep; }
    const QFont &font() const { return m_font; }
    // The lines, centred vertically in inner (at its top for AlignTop). Only
    // the lines whose middle lies between visibleTop and visibleBottom are
    // drawn: a row that goes on over pages draws each line on one page only.
    void draw(QPainter &painter, const QRect &inner, Qt::Alignment vertical = Qt::AlignVCenter,
              int visibleTop = INT_MIN, int visibleBottom = INT_MAX) const;

private:
    int wrappedLines() const;

    QString m_text;
    QFont m_font;
    QTextOption m_option;
    int m_width = 0;
    QPaintDevice *m_device = nullptr;
    bool m_oneLine = true;
    int m_lineStep = 1;
    int m_height = 0;
};
