#pragma once
#include <QByteArray>
#include <QByteArrayView>

// Counts the rows of a worksheet part that hold a value (a <row> with a cell
// whose <v> is not empty, an inline string or a formula) from its bytes alone,
// fed in pieces of any size: the whole sheet's row count for the import's
// progress, for the cost of a scan rather than a parse. The parse that reads
// the rows afterwards is what judges the XML and the cells.
class SheetRowCounter
{
public:
    void feed(QByteArrayView bytes);
    // The count so far; the last row is counted even when the part ends inside it.
    int rows() const { return m_rows + (m_inRow && m_value ? 1 : 0); }

private:
    // Handles the tags that end inside data; the offset of the first one that
    // does not (kept for the next piece).
    qsizetype scan(QByteArrayView data);

    QByteArray m_pending; // an unfinished tag from the last piece
    int m_rows = 0;
    bool m_inRow = false;
    bool m_value = false;
};
