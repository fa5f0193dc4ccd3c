#pragma once
#include <QByteArray>
#include <QByteArrayView>

// Counts the rows of a worksheet part that hold a value (a <row> with a cell
// whose <v> is not empty, an inline string or a formula) from its bytes alone,
// fed in pieces of any size: the whole sheet's row count for the import's
// progress, for the cost of a scan rather than a parse. The parse that reads
// the rows afterwards is what judges the XML and the cells.
//
// Each byte is looked at once: what a piece leaves unfinished (a tag, a quoted
// value, a comment) is carried over as a few flags and at most a few bytes,
// never kept and scanned again, so an unclosed attribute or comment of many
// megabytes costs what plain text of that size costs. Nor does any byte start
// a search of its own: a run of quotes (each opening or closing a value) or of
// '>' in a comment is passed over in one scan.
class SheetRowCounter
{
public:
    void feed(QByteArrayView bytes);
    // The count so far; the last row is counted even when the part ends inside it.
    int rows() const { return m_rows + (m_inRow && m_value ? 1 : 0); }
    // Whether the bytes so far end inside markup (a tag, a quoted value, a
    // comment, ...): a part that ends so is no well-formed XML.
    bool endsInsideMarkup() const { return m_state != State::Text || m_valueNext; }
    // The most elements open at once so far: what the parse after the count
    // will hold open, at most.
    int deepest() const { return m_deepest; }

private:
    // Names longer than this are none of row, v, is, f.
    static constexpr qsizetype kLongestName = 8;
    enum class State {
        Text,    // between tags
        Opening, // after '<', while it may still open a comment, character data or an instruction
        Tag,     // inside a tag
        Skip,    // inside a comment, character data or an instruction, up to m_close
    };
    qsizetype opening(QByteArrayView data, qsizetype at);
    qsizetype tag(QByteArrayView data, qsizetype at);
    qsizetype skip(QByteArrayView data, qsizetype at);
    void startTag();
    bool tagByte(char c); // true at the tag's end
    void tagEnded();
    // Whether the tag's local name is `want`, compared byte by byte: a call
    // per tag would cost more than the tag.
    template<qsizetype N>
    bool nameIs(const char (&want)[N]) const
    {
        if (m_nameTooLong || m_nameSize != N - 1)
            return false;
        for (qsizetype i = 0; i < N - 1; ++i)
            if (m_name[i] != want[i])
                return false;
        return true;
    }

    State m_state = State::Text;
    // The bytes after '<' while they may still open something skipped (at
    // most "![CDATA[", eight). Fixed buffers: a tag costs no allocation.
    char m_opening[8] = {};
    qsizetype m_openingSize = 0;
    unsigned m_mayOpen = 0;        // by bit, the openings m_opening still begins
    const char *m_close = nullptr; // the end of what is skipped
    QByteArray m_tail;             // the last bytes skipped, for an end split between pieces
    // The tag being read: its local name (only short names matter), whether it
    // closes, the quote it is inside, its last byte.
    char m_name[kLongestName] = {};
    qsizetype m_nameSize = 0;
    bool m_nameDone = false;
    bool m_nameTooLong = false;
    bool m_closing = false;
    bool m_tagStarted = false;
    char m_quote = 0;
    char m_last = 0;
    bool m_valueNext = false; // a <v> just opened: its next byte tells an empty value
    int m_rows = 0;
    int m_depth = 0;
    int m_deepest = 0;
    bool m_inRow = false;
    bool m_value = false;
};
