/*
 * A line edit for dates that keeps the text exactly as typed and reads its date through
 * DateText::parseTyped, so date() is invalid while the text holds no date. The invalid state is
 * shown only once focus leaves, then cleared by the first edit that makes a date; on leaving, a
 * valid date is rewritten as "yyyy-MM-dd". Up and Down step the part under the cursor and select
 * that part again. A popup calendar is tracked by a QPointer, which goes null when the closed
 * popup deletes itself, so only one is open at a time.
 */
#include "DateBox.h"

#include "Clock.h"
#include "DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Where year, month and day stand in "yyyy-MM-dd".
struct Part {
    int start;
    int length;
};
// Offsets in the "yyyy-MM-dd" form that stepAtCursor writes, so they match the text only after
// that rewrite.
constexpr Part kParts[3] = {{0, 4}, {5, 2}, {8, 2}};

// The part (0 year, 1 month, 2 day) of a typed date that position stands in:
// how many separators lie before it, or for "yyyyMMdd" the digits before it.
int partAt(const QString &text, int position)
{
    auto separator = [](QChar c) { return c == u'-' || c == u'/' || c == u'.'; };
    // Without separators the count of characters before the cursor picks the part: in "20260215"
    // with the cursor at 6, six characters give the month; with separators, "2026-02" before the
    // cursor holds one and gives the month, and qMin caps extra separators at the day.
    if (std::none_of(text.begin(), text.end(), separator)) {
        const int digits = int(text.left(position).trimmed().size());
        return digits <= 4 ? 0 : digits <= 6 ? 1 : 2;
    }
    const QString before = text.left(position);
    return qMin(int(std::count_if(before.begin(), before.end(), separator)), 2);
}

// The style's drop-down arrow, as a combo box shows it.
QIcon dropDownArrow(const QWidget *box)
{
    const int side = box->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, box);
    // Drawn at the device pixel ratio so the arrow stays sharp on high-DPI screens.
    QPixmap pixmap(QSize(side, side) * box->devicePixelRatio());
    pixmap.setDevicePixelRatio(box->devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(box);
    option.rect = QRect(0, 0, side, side);
    box->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, box);
    painter.end();
    return QIcon(pixmap);
}

}

DateBox::DateBox(QWidget *parent)
    : QLineEdit(parent)
{
    QAction *arrow = addAction(dropDownArrow(this), QLineEdit::TrailingPosition);
    connect(arrow, &QAction::triggered, this, &DateBox::openCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Clears the red as soon as an edit makes a date, but never sets it while typing; only
        // focusOutEvent does.
        if (m_showsInvalid && date().isValid())
            showInvalid(false);
    });
}

QDate DateBox::date() const
{
    return DateText::parseTyped(text());
}

void DateBox::setDate(const QDate &date)
{
    setText(date.isValid() ? DateText::iso(date) : QString());
    showInvalid(false);
}

QCalendarWidget *DateBox::calendar() const
{
    return m_calendar;
}

void DateBox::openCalendar()
{
    // m_calendar stays set only while the popup exists, because WA_DeleteOnClose deletes it on
    // close and the QPointer then reads null.
    if (m_calendar || isReadOnly())
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setSelectedDate(date().isValid() ? date() : Clock::get().today());
    auto pick = [this, calendar](QDate picked) {
        setDate(picked);
        calendar->close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);

    // Below the box, or above it where the screen ends; never off the screen.
    const QSize size = calendar->sizeHint();
    const QRect free = screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // With the usable screen ending at y 1079, a box bottom at 1000 and a calendar 300 high, 1300
    // > 1080, so the calendar goes above the box instead.
    if (at.y() + size.height() > free.bottom() + 1)
        at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    // The upper bound is kept at least free.left, so a calendar wider than the screen starts at
    // its left edge.
    at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() + 1 - size.width())));
    at.setY(qMax(free.top(), at.y()));
    calendar->move(at);
    m_calendar = calendar;
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const bool up = event->key() == Qt::Key_Up;
    const bool down = event->key() == Qt::Key_Down;
    // Checked first, so Alt+Down opens the calendar and never steps the date.
    if (down && event->modifiers() == Qt::AltModifier) {
        openCalendar();
        event->accept();
        return;
    }
    // The keypad modifier is ignored so keypad arrows step too; any other modifier leaves the key
    // to QLineEdit.
    if ((up || down) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        stepAtCursor(up ? 1 : -1);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const QDate shown = date();
    if (!shown.isValid())
        showInvalid(true);
    else if (text() != DateText::iso(shown))
        setText(DateText::iso(shown));
}

void DateBox::stepAtCursor(int steps)
{
    const QDate current = date();
    if (isReadOnly() || !current.isValid())
        return;
    // The part comes from the text as typed, before it is rewritten.
    const int part = partAt(text(), cursorPosition());
    const QDate next = part == 0 ? current.addYears(steps)
        : part == 1              ? current.addMonths(steps)
                                 : current.addDays(steps);
    // Four-digit years only, as the box reads them.
    if (!next.isValid() || next.year() < 1 || next.year() > 9999)
        return;
    setText(DateText::iso(next));
    // The cursor ends after the selected part (4, 7 or 10), where partAt gives the same part
    // again, so repeated steps keep changing it.
    setSelection(kParts[part].start, kParts[part].length);
}

void DateBox::showInvalid(bool invalid)
{
    if (invalid == m_showsInvalid)
        return;
    m_showsInvalid = invalid;
    // Replaces any style sheet and tooltip set on the box, in both directions.
    setStyleSheet(invalid ? QStringLiteral("color: red;") : QString());
    setToolTip(invalid ? QStringLiteral("不是一个有效的日期") : QString());
}
