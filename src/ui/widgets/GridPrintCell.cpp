/*
 * Measures and draws one printed grid cell's text so that its height is known before anything is
 * painted. The constructor picks the font, wrap mode and height in one pass: a text that fits
 * keeps the body font on one line; an unbroken text is tried at smaller sizes; everything else
 * wraps. wrappedLines and draw lay the text out with the same option and line step, so the
 * measured height and the painted lines agree.
 */
#include "GridPrintCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr double kStep = 0.5; // points, as an unbroken text is set smaller

bool isWide(QChar c)
{
    // Fixed code-point ranges plus any surrogate half, so a character outside the basic plane also
    // counts as wide.
    const ushort u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF)
        || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

}

bool GridPrintCell::isUnbroken(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || isWide(c))
            return false;
    return true;
}

GridPrintCell::GridPrintCell(const QString &text, const QFont &body, const QFont &smallest, int innerWidth,
                             Qt::Alignment alignment, QPaintDevice *device)
    : m_text(text)
    , m_font(body)
    , m_width(qMax(1, innerWidth))
    , m_device(device)
{
    // Only the horizontal part is kept: draw places the text vertically itself.
    m_option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const bool oneLineText = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (!oneLineText) {
        // A memo's own line breaks: the layout breaks only at the Unicode separator.
        m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    const QFontMetricsF metrics(m_font, device);
    m_lineStep = qMax(1, int(std::ceil(metrics.height())));
    // Fits at the body size: one line of one step, no layout needed.
    if (oneLineText && metrics.horizontalAdvance(text) <= m_width) {
        m_height = m_lineStep;
        return;
    }
    if (oneLineText && isUnbroken(text)) {
        // Smaller, on one line, as long as the print's smallest size allows.
        const double least = smallest.pointSizeF();
        // With body 9 pt and smallest 5.4 pt this tries 8.5, 8.0 … 5.5, then 5.0 clamped up to
        // 5.4; 4.5 ends the loop.
        for (double size = body.pointSizeF() - kStep; size > least - kStep; size -= kStep) {
            QFont f = body;
            f.setPointSizeF(qMax(size, least)); // the smallest size is always tried
            const QFontMetricsF m(f, device);
            if (m.horizontalAdvance(text) <= m_width) {
                m_font = f;
                m_lineStep = qMax(1, int(std::ceil(m.height())));
                m_height = m_lineStep;
                return;
            }
        }
        // Nothing fit: the smallest size, broken at any character because the text has no word
        // boundaries.
        m_font = body;
        m_font.setPointSizeF(least);
        m_lineStep = qMax(1, int(std::ceil(QFontMetricsF(m_font, device).height())));
        m_option.setWrapMode(QTextOption::WrapAnywhere);
    }
    m_oneLine = false;
    m_height = wrappedLines() * m_lineStep;
}

int GridPrintCell::wrappedLines() const
{
    // Same text, font, option and width as draw, so the line count matches the lines painted.
    QTextLayout layout(m_text, m_font, m_device);
    layout.setTextOption(m_option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_width);
        ++lines;
    }
    layout.endLayout();
    return qMax(1, lines);
}

void GridPrintCell::draw(QPainter &p, const QRect &inner, Qt::Alignment vertical, int visibleTop,
                         int visibleBottom) const
{
    // Centring uses the measured height, so a cell taller than its text gets even space above and
    // below.
    const int top = vertical & Qt::AlignTop ? inner.top() : inner.top() + qMax(0, (inner.height() - m_height) / 2);
    const auto visible = [&](int lineTop) {
        const int middle = lineTop + m_lineStep / 2;
        return middle >= visibleTop && middle < visibleBottom;
    };
    p.setFont(m_font);
    if (m_oneLine) {
        if (visible(top))
            p.drawText(QRect(inner.left(), top, inner.width(), m_lineStep),
                       int(m_option.alignment()) | Qt::AlignVCenter | Qt::TextDontClip, m_text);
        return;
    }
    QTextLayout layout(m_text, m_font, m_device);
    layout.setTextOption(m_option);
    layout.beginLayout();
    int k = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++k) {
        line.setLineWidth(inner.width());
        // Lines sit at whole steps rather than their natural heights, so the painted lines match
        // m_height and the page cuts.
        line.setPosition(QPointF(0, k * m_lineStep));
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i)
        if (visible(top + i * m_lineStep))
            layout.lineAt(i).draw(&p, QPointF(inner.left(), top));
}
