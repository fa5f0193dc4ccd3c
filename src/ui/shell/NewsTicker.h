#pragma once
#include <QString>

// The text of `text` after the first `startMarker`, running up to the first
// `endMarker`. Positions count from 1 and a missing marker stands at 0, so the
// result starts at position s + |start| and is e - s - |start| characters long;
// empty when that count is not positive. A missing start marker therefore
// takes the text from position |start| up to the end marker.
QString textBetween(const QString &text, const QString &startMarker, const QString &endMarker);

// The news line of the status bar. The news page carries its item count between
// "TOPCNT" and "ENDCNT"; item n is the text between "n." and "(n+1).". Every
// fifth tick shows the next item, wrapping after the last.
class NewsTicker
{
public:
    // A fetched page. The count stays 0 when it does not convert.
    void setNews(const QString &text);
    // One second passed: m_tickCount runs 1..100 and starts again at 1.
    void tick();

    const QString &newsText() const { return m_newsText; }
    int newsCount() const { return m_newsCount; }
    int newsIndex() const { return m_newsIndex; }
    int tickCount() const { return m_tickCount; }
    const QString &newsLine() const { return m_newsLine; }

private:
    QString m_newsText;
    int m_newsCount = 0;
    int m_newsIndex = 0;
    int m_tickCount = 0;
    QString m_newsLine;
};
