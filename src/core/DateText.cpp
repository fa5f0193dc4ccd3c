#include "DateText.h"

namespace DateText {

QString iso(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate parseStoredPrefix(const char *text, qsizetype size)
{
    if (!text || size < 10 || text[4] != '-' || text[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    static constexpr int kStart[3] = {0, 5, 8};
    static constexpr int kLength[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = kStart[p]; i < kStart[p] + kLength[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return {};
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    // A valid date of these digits is what the "yyyy-MM-dd" reading of the
    // first ten characters gives; anything else takes the slow way.
    if (!QDate::isValid(parts[0], parts[1], parts[2]))
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

QDate parse(const QString &text)
{
    if (text.size() >= 10) {
        char head[10];
        bool ascii = true;
        for (int i = 0; i < 10 && ascii; ++i) {
            const char16_t c = text.at(i).unicode();
            ascii = c < 0x80;
            head[i] = char(c);
        }
        if (ascii) {
            const QDate fast = parseStoredPrefix(head, 10);
            if (fast.isValid())
                return fast;
        }
    }
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

}
