/*
 * Sorts number format codes into what they show (date, time, seconds, elapsed hours) and turns a
 * cell's number into the text the spreadsheet shows for it. FormatTable keeps codes by id and
 * classifies each one only when first asked for. NumberCells remembers the texts of numbers
 * already formatted. Calling add again for an id drops its cached classification, so the next call
 * to shown reads the new code.
 */
#include "CellFormats.h"

#include "NumberText.h"

#include <QDate>
#include <QRegularExpression>
#include <bit>
#include <cmath>

namespace CellFormats {

namespace {

// Any id not listed leaves every flag false, which means a plain number.
Shown builtIn(int id)
{
    Shown s;
    switch (id) {
    case 14: case 15: case 16: case 17:
    case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        s.date = true;
        break;
    case 18: case 20: case 32: case 34: case 55:
        s.time = true;
        break;
    case 19: case 21: case 33: case 35: case 45: case 47: case 56:
        s.time = s.seconds = true;
        break;
    case 22:
        s.date = s.time = true;
        break;
    case 46:
        s.time = s.seconds = s.elapsed = true;
        break;
    default:
        break;
    }
    return s;
}

}

Shown classify(int formatId, const QString &code)
{
    if (code.isEmpty())
        return builtIn(formatId);
    QString text = code.left(WorkbookLimits::kMaxFormatCode);
    text.replace(QStringLiteral("General"), QString(), Qt::CaseInsensitive);
    bool y = false, d = false, m = false, h = false, s = false;
    Shown shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(';'))
            break; // the first section decides, as for a positive number
        // Quoted literal text is skipped up to its closing quote; an unclosed quote ends the scan.
        if (c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? text.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = text.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1).toLower();
            // A bracket of only h, m or s letters, such as [h] or [mm], shows elapsed time. Any
            // other bracket, such as a colour or a condition, is skipped.
            static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
            if (elapsed.match(inside).hasMatch()) {
                shown.elapsed = true;
                h = h || inside.startsWith(QLatin1Char('h')) || inside.startsWith(QLatin1Char('m'));
                s = s || inside.startsWith(QLatin1Char('s'));
            }
            i = end < 0 ? text.size() : end;
        } else {
            switch (c.toLower().unicode()) {
            case 'y': y = true; break;
            case 'd': d = true; break;
            case 'm': m = true; break;
            case 'h': h = true; break;
            case 's': s = true; break;
            default: break;
            }
        }
    }
    // An m beside h or s is minutes; on its own (or with y, d) a month.
    shown.date = y || d || (m && !h && !s);
    shown.time = h || s;
    shown.seconds = s;
    return shown;
}

void FormatTable::add(int formatId, const QString &code)
{
    // Cutting the code here keeps the same limit that classify uses. The remove forces the id to
    // be classified again.
    m_codes.insert(formatId, code.left(WorkbookLimits::kMaxFormatCode));
    m_shown.remove(formatId);
}

Shown FormatTable::shown(int formatId)
{
    if (const auto known = m_shown.constFind(formatId); known != m_shown.cend())
        return *known;
    // An id that was never added looks up an empty code, so it falls back to the built-in format.
    return *m_shown.insert(formatId, classify(formatId, m_codes.value(formatId)));
}

QDate dayZero(bool date1904)
{
    return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

SheetCell numberCell(double value, Shown shown, bool date1904)
{
    // Beyond 9999-12-31 (or below day 0) the spreadsheet shows no date either.
    if (shown.plain() || !std::isfinite(value) || value < 0 || value >= 2958466)
        return {NumberText::general(value), SheetCell::Number};
    qint64 days = qint64(std::floor(value));
    // The fraction of the day is rounded to whole seconds. For example, 0.9999999 rounds to 86400
    // seconds, which carries over to 00:00 of the next day.
    qint64 seconds = std::llround((value - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // A time that rounds into the day after 9999-12-31: no date either.
    if (days >= 2958466)
        return {NumberText::general(value), SheetCell::Number};
    QString date;
    // Day 1 is 1900-01-01 and day 59 is 1900-02-28. From day 61 on, day zero 1899-12-30 gives
    // 1900-03-01.
    if (!date1904 && days < 61) {
        // The 1900 system counts a 29 February 1900 that never was.
        date = days == 60 ? QStringLiteral("1900-02-29")
                          : QDate(1899, 12, 31).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        date = dayZero(date1904).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // With elapsed hours and no date, whole days count as hours: 1.5 under [h]:mm shows 36:00.
    const qint64 hours = shown.elapsed && !shown.date ? days * 24 + seconds / 3600 : seconds / 3600;
    QString time = QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'));
    if (shown.seconds)
        time += QStringLiteral(":%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (shown.date && shown.time)
        return {date + QLatin1Char(' ') + time, SheetCell::Date};
    return {shown.date ? date : time, SheetCell::Date};
}

SheetCell NumberCells::cell(double value, Shown shown)
{
    // Values that are not finite never enter the memo.
    if (!std::isfinite(value))
        return SheetCell::problemOf(invalidNumberReason());
    constexpr qsizetype kMostKnown = 4096;
    // The key is the double's exact bits, with the four format flags packed into the low bits of
    // the int.
    const std::pair<quint64, int> key{std::bit_cast<quint64>(value),
                                      int(shown.date) | int(shown.time) << 1 | int(shown.seconds) << 2
                                          | int(shown.elapsed) << 3};
    if (const auto known = m_known.constFind(key); known != m_known.cend())
        return *known;
    // At 4096 entries the whole memo is cleared rather than trimming single entries.
    if (m_known.size() >= kMostKnown)
        m_known.clear();
    return *m_known.insert(key, numberCell(value, shown, m_date1904));
}

}
