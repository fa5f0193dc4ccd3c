#pragma once
#include <QDialog>

class QCalendarWidget;

// 工具 > 万年历: a month calendar in Chinese, today selected; one window per
// main window, brought forward when opened again. It does not block the
// main window.
class CalendarWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget *parent = nullptr);

    static CalendarWindow *open(QWidget *parent);

    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};
