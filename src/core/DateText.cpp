/*
 * Reads and writes the program's date texts. parse copies the first ten characters to bytes when
 * they are ASCII and tries parseStoredPrefix on them. Only when that fails does it try
 * QDate::fromString, first with a zero-padded format and then with looser ones. parseTyped reads
 * what a person types into a date box, and entryRefusal turns a reading that failed into a
 * message.
 */
#include "DateText.h"

#include <QRegularExpression>

namespace DateText {

QString iso(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate parseStoredPrefix(const char *text, qsizetype size)
{
    // At least ten bytes, with '-' at positions 4 and 7; bytes after the tenth are ignored, so
    // "2024-03-05 12:00:00" gives 2024-03-05.
    if (!text || size < 10 || text[4] != '-' || text[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    static constexpr int kStart[3] = {0, 5, 8};
    static constexpr int kLength[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = kStart[p]; i < kStart[p] + kLength[p]; ++i) {
            // A non-digit in the year, month or day rejects the text.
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
        // head takes the low byte of each UTF-16 unit; the ASCII check makes that copy exact.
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
    // Padded "2024-03-05" first, then "2024-3-5" in the first ten characters, then the text before
    // the first space, so "2024-3-5 8:00" is read.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

QDate parseTyped(const QString &text)
{
    // [0-9], not \d: full-width and other digits are no typed date.
    static const QRegularExpression joined(QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = joined.match(t);
    // The joined form keeps its separator in group 2, so month and day are groups 3 and 4; the
    // eight-digit form has no separator, so they are 2 and 3. The \2 back-reference makes both
    // separators the same: "2024-03/05" fails.
    int month = 3;
    int day = 4;
    if (!m.hasMatch()) {
        m = digits.match(t);
        month = 2;
        day = 3;
    }
    if (!m.hasMatch())
        return {};
    const int y = m.captured(1).toInt();
    const int mo = m.captured(month).toInt();
    const int d = m.captured(day).toInt();
    // "2026-02-30" matches but gives an invalid date rather than an adjusted one.
    return QDate::isValid(y, mo, d) ? QDate(y, mo, d) : QDate();
}

QString entryRefusal(const QString &caption, const QString &typed, const QDate &date)
{
    if (date.isValid())
        return {};
    // A blank box and unreadable text get different messages.
    if (typed.trimmed().isEmpty())
        return caption + QStringLiteral("不能为空！");
    return caption + QStringLiteral("不是一个有效的日期！");
}
}
