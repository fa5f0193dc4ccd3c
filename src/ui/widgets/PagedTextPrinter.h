#pragma once
#include <QFont>
#include <QString>

class QPrinter;

// Prints a plain text onto as many pages as it takes: each line of the text
// wrapped to the page's width (a word wider than the page breaks anywhere),
// a new page where the next line would pass the page's foot.
namespace PagedTextPrinter {

// False when the printer could not start, turn a page or finish.
bool print(QPrinter &printer, const QFont &font, const QString &text);

}
