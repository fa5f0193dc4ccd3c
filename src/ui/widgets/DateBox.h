#pragma once
#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

// The date box of the entry pages and dialogs: it keeps the text as typed.
// QDateEdit drops a keystroke that would make an impossible day, so typing
// "2026-02-30" left 2026-02-03, and over a selected date it drops the year's
// digits; a save then stored a date nobody typed. Here a text that is no date
// (DateText::parseTyped) stays as it is, date() is invalid and a save refuses
// it by the box's caption (DateText::entryRefusal); once the box is left the
// text shows red, and a date is shown as "yyyy-MM-dd".
//
// Up and Down step the year, month or day the cursor stands in; the arrow at
// the right end, or Alt+Down, opens a month calendar to pick from.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The date the text holds; invalid while it holds none.
    QDate date() const;
    // Shows date as "yyyy-MM-dd" (an invalid date empties the box).
    void setDate(const QDate &date);
    // Whether the text is shown as no date (red).
    bool showsInvalid() const { return m_showsInvalid; }
    // The calendar while it is open, else null.
    QCalendarWidget *calendar() const;
    void openCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void stepAtCursor(int steps);
    void showInvalid(bool invalid);

    QPointer<QCalendarWidget> m_calendar;
    bool m_showsInvalid = false;
};
