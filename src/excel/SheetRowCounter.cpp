#include "SheetRowCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

struct Markup {
    const char *open; // after '<'
    qsizetype openSize;
    const char *close;
};
// Comments, character data and instructions may hold anything.
constexpr Markup kSkipped[] = {{"!--", 3, "-->"}, {"![CDATA[", 8, "]]>"}, {"?", 1, "?>"}};
constexpr unsigned kAllSkipped = (1U << std::size(kSkipped)) - 1;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where a name too long to matter ends, or its prefix does.
bool endsLongName(char c)
{
    return isSpace(c) || c == '/' || c == ':' || c == '"' || c == '\'' || c == '>';
}

// The first c in [from, end), or end. The next bytes are looked at first:
// where c comes often (a run of quotes), a call of memchr per byte would cost
// more than the bytes.
const char *findByte(const char *from, const char *end, char c)
{
    for (const char *near = from + std::min<std::ptrdiff_t>(end - from, 16); from < near; ++from)
        if (*from == c)
            return from;
    if (from == end)
        return end;
    const void *found = std::memchr(from, c, size_t(end - from));
    return found ? static_cast<const char *>(found) : end;
}

// The end of the run of c that starts at from, eight bytes at a time.
const char *runEnd(const char *from, const char *end, char c)
{
    const quint64 eight = 0x0101010101010101ULL * quint8(c);
    for (quint64 word = 0; end - from >= 8; from += 8) {
        std::memcpy(&word, from, sizeof word);
        if (word != eight)
            break;
    }
    while (from < end && *from == c)
        ++from;
    return from;
}
}

void SheetRowCounter::feed(QByteArrayView bytes)
{
    const char *base = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (m_valueNext) {
            // Whether a value is empty shows in the byte after <v>.
            if (base[i] != '<')
                m_value = true;
            m_valueNext = false;
        }
        switch (m_state) {
        case State::Text: {
            const char *found = findByte(base + i, base + n, '<');
            if (found == base + n)
                return;
            i = found - base + 1;
            m_openingSize = 0;
            m_mayOpen = kAllSkipped;
            m_state = State::Opening;
            break;
        }
        case State::Opening:
            i = opening(bytes, i);
            break;
        case State::Tag:
            i = tag(bytes, i);
            break;
        case State::Skip:
            i = skip(bytes, i);
            break;
        }
    }
}

qsizetype SheetRowCounter::opening(QByteArrayView data, qsizetype at)
{
    // Takes bytes while they may still open something skipped (at most
    // eight), each compared once with the openings it may still be.
    for (; at < data.size(); ++at) {
        const char c = data.at(at);
        if (m_openingSize == 0 && c != '!' && c != '?')
            m_mayOpen = 0; // what most tags are: nothing skipped starts so
        for (unsigned i = 0; m_mayOpen && i < std::size(kSkipped); ++i) {
            const Markup &m = kSkipped[i];
            if (!(m_mayOpen & (1U << i)) || m.open[m_openingSize] != c) {
                m_mayOpen &= ~(1U << i);
            } else if (m_openingSize + 1 == m.openSize) {
                m_state = State::Skip;
                m_close = m.close;
                m_tail.clear();
                return at + 1;
            }
        }
        m_opening[m_openingSize++] = c;
        if (!m_mayOpen) {
            // A tag. The bytes taken before this one start it; they are a
            // part of "!--" or "![CDATA[", so they cannot end it.
            --m_openingSize;
            startTag();
            for (qsizetype i = 0; i < m_openingSize; ++i)
                tagByte(m_opening[i]);
            return at; // this byte is read as the tag's
        }
    }
    return at;
}

void SheetRowCounter::startTag()
{
    m_state = State::Tag;
    m_nameSize = 0;
    m_nameDone = m_nameTooLong = m_closing = m_tagStarted = false;
    m_quote = m_last = 0;
}

qsizetype SheetRowCounter::tag(QByteArrayView data, qsizetype at)
{
    const char *base = data.constData();
    const char *end = base + data.size();
    const char *p = base + at;
    while (p < end) {
        if (m_quote) {
            // A quoted value may hold anything but its quote.
            const char *closing = findByte(p, end, m_quote);
            if (closing == end) {
                m_last = end[-1];
                return data.size();
            }
            m_last = m_quote;
            m_quote = 0;
            p = closing + 1;
        } else if (!m_nameDone) {
            if (m_nameTooLong) {
                // The rest of a long name counts only where it or a prefix ends.
                const char *from = p;
                while (p < end && !endsLongName(*p))
                    ++p;
                if (p > from)
                    m_last = p[-1];
                if (p == end)
                    return data.size();
            }
            if (tagByte(*p++))
                return p - base;
        } else {
            // After the name only quotes and the tag's end count.
            const char *from = p;
            while (p < end && *p != '"' && *p != '\'' && *p != '>')
                ++p;
            if (p == end) {
                m_last = end[-1];
                return data.size();
            }
            if (p > from)
                m_last = p[-1];
            if (*p == '>') {
                tagEnded();
                return p + 1 - base;
            }
            // A run of one quote opens and closes values in turn: an odd run
            // leaves one open.
            const char quote = *p;
            const char *after = runEnd(p, end, quote);
            if ((after - p) % 2)
                m_quote = quote;
            m_last = quote;
            p = after;
        }
    }
    return data.size();
}

bool SheetRowCounter::tagByte(char c)
{
    if (m_quote) {
        if (c == m_quote)
            m_quote = 0;
        m_last = c;
        return false;
    }
    if (c == '>') {
        tagEnded();
        return true;
    }
    if (c == '"' || c == '\'') {
        m_quote = c;
        m_nameDone = true;
    } else if (!m_nameDone) {
        if (!m_tagStarted && c == '/') {
            m_closing = true;
        } else if (isSpace(c) || c == '/') {
            m_nameDone = true;
        } else if (c == ':') {
            // The local name is what follows a prefix.
            m_nameSize = 0;
            m_nameTooLong = false;
        } else if (m_nameSize < kLongestName) {
            m_name[m_nameSize++] = c;
        } else {
            m_nameTooLong = true;
        }
        m_tagStarted = true;
    }
    m_last = c;
    return false;
}

void SheetRowCounter::tagEnded()
{
    m_state = State::Text;
    const bool selfClosing = m_last == '/';
    if (m_closing)
        m_depth = std::max(m_depth - 1, 0);
    else if (!selfClosing)
        m_deepest = std::max(m_deepest, ++m_depth);
    if (nameIs("row")) {
        if (m_inRow && m_value)
            ++m_rows;
        m_inRow = !m_closing && !selfClosing;
        m_value = false;
    } else if (m_inRow && !m_closing) {
        if (nameIs("v") && !selfClosing)
            m_valueNext = true;
        else if (nameIs("is") || nameIs("f"))
            m_value = true;
    }
}

qsizetype SheetRowCounter::skip(QByteArrayView data, qsizetype at)
{
    // Every end ("-->", "]]>", "?>") ends in '>': found by memchr, then the
    // bytes before it are compared, from the last piece where they lie there.
    const char *base = data.constData();
    const qsizetype n = data.size();
    const qsizetype keep = qsizetype(std::strlen(m_close)) - 1;
    auto byteBefore = [&](qsizetype p, qsizetype k) -> int { // the k-th byte before p, -1 when none was skipped
        if (p - k >= at)
            return quint8(base[p - k]);
        const qsizetype inTail = m_tail.size() - (k - (p - at));
        return inTail >= 0 ? quint8(m_tail.at(inTail)) : -1;
    };
    for (qsizetype i = at; i < n;) {
        const qsizetype p = findByte(base + i, base + n, '>') - base;
        if (p == n)
            break;
        bool ends = true;
        for (qsizetype k = 1; k <= keep && ends; ++k)
            ends = byteBefore(p, k) == quint8(m_close[keep - k]);
        if (ends) {
            m_state = State::Text;
            m_tail.clear();
            return p + 1;
        }
        // No end has '>' before its own: the rest of a run of them ends nothing.
        i = runEnd(base + p, base + n, '>') - base;
    }
    const QByteArrayView rest = data.sliced(at);
    m_tail = rest.size() >= keep ? rest.last(keep).toByteArray() : (m_tail + rest.toByteArray()).right(keep);
    return n;
}
