/*
 * Prints each '\n'-separated paragraph through its own QTextLayout, wrapped to the viewport's
 * width, and draws its lines one under another at a running y, turning the page when the next line
 * would pass the viewport's height.
 */
#include "PagedTextPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace PagedTextPrinter {

bool print(QPrinter &printer, const QFont &font, const QString &text)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    const QFont printed(font, painter.device());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    bool ok = true;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, printed, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(page.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            const double top = line.y();
            // The y > 0 test puts a line taller than a page on the fresh page anyway, so no page
            // is left empty.
            if (y > 0 && y + line.height() > page.height()) {
                if (!printer.newPage()) {
                    ok = false;
                    break;
                }
                y = 0;
            }
            // line.y() counts from its own paragraph's top; subtracting it draws the line at the
            // running y.
            line.draw(&painter, QPointF(0, y - top));
            y += line.height();
        }
        if (!ok)
            break;
    }
    return painter.end() && ok;
}

}
