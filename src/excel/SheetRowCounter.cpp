#include "SheetRowCounter.h"

#include <cstring>

namespace {

bool startsWith(QByteArrayView data, qsizetype at, const char *text)
{
    const qsizetype n = qsizetype(std::strlen(text));
    return at + n <= data.size() && std::memcmp(data.constData() + at, text, size_t(n)) == 0;
}

// Whether data from at could still turn into text once more bytes come.
bool mayBecome(QByteArrayView data, qsizetype at, const char *text)
{
    const qsizetype n = std::min<qsizetype>(qsizetype(std::strlen(text)), data.size() - at);
    return std::memcmp(data.constData() + at, text, size_t(n)) == 0;
}

}

void SheetRowCounter::feed(QByteArrayView bytes)
{
    if (m_pending.isEmpty()) {
        const qsizetype done = scan(bytes);
        m_pending = bytes.sliced(done).toByteArray();
        return;
    }
    m_pending.append(bytes);
    const qsizetype done = scan(m_pending);
    m_pending.remove(0, done);
}

qsizetype SheetRowCounter::scan(QByteArrayView data)
{
    const char *base = data.constData();
    const qsizetype n = data.size();
    qsizetype i = 0;
    for (;;) {
        const void *found = i < n ? std::memchr(base + i, '<', size_t(n - i)) : nullptr;
        if (!found)
            return n;
        const qsizetype p = static_cast<const char *>(found) - base;
        // Comments, character data and instructions may hold anything.
        for (const auto &[open, close] : {std::pair{"<!--", "-->"}, std::pair{"<![CDATA[", "]]>"}, std::pair{"<?", "?>"}}) {
            if (!mayBecome(data, p, open))
                continue;
            if (!startsWith(data, p, open))
                return p;
            const qsizetype end = data.sliced(p).indexOf(QByteArrayView(close));
            if (end < 0)
                return p;
            i = p + end + qsizetype(std::strlen(close));
            goto next;
        }
        {
            // The tag's end: the first '>' outside a quoted attribute value.
            qsizetype q = p + 1;
            char quote = 0;
            for (; q < n; ++q) {
                const char c = base[q];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (q >= n)
                return p;
            const bool closing = base[p + 1] == '/';
            qsizetype nameStart = p + 1 + (closing ? 1 : 0);
            qsizetype nameEnd = nameStart;
            while (nameEnd < q && !std::strchr(" \t\r\n/>", base[nameEnd]))
                ++nameEnd;
            for (qsizetype k = nameStart; k < nameEnd; ++k)
                if (base[k] == ':')
                    nameStart = k + 1;
            const QByteArrayView name(base + nameStart, nameEnd - nameStart);
            const bool selfClosing = base[q - 1] == '/';
            if (name == "row") {
                if (m_inRow && m_value)
                    ++m_rows;
                m_inRow = !closing && !selfClosing;
                m_value = false;
            } else if (m_inRow && !closing) {
                if (name == "v" && !selfClosing) {
                    if (q + 1 >= n)
                        return p; // whether the value is empty shows in the next byte
                    if (base[q + 1] != '<')
                        m_value = true;
                } else if (name == "is" || name == "f") {
                    m_value = true;
                }
            }
            i = q + 1;
        }
    next:;
    }
}
