/*
 * Builds a calendar dialog and keeps at most one per parent. open reuses a direct child
 * CalendarWindow when one exists, moves its selection and shown month to Clock's today, and shows
 * it without exec, so the parent stays usable.
 */
#include "CalendarWindow.h"

#include "Clock.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

CalendarWindow::CalendarWindow(QWidget *parent)
    : QDialog(parent)
    , m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("CalendarWindow"));
    setWindowTitle(QStringLiteral("万年历"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Month and day names in Chinese, weeks from Monday, whatever the
    // system's language.
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    // The window is at least 420 by 300, or larger when the layout asks for more.
    resize(sizeHint().expandedTo(QSize(420, 300)));
}

CalendarWindow *CalendarWindow::open(QWidget *parent)
{
    // Only direct children are searched, which matches the window being created with parent as its
    // parent. parent must not be null.
    auto *window = parent->findChild<CalendarWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new CalendarWindow(parent);
    const QDate today = Clock::get().today();
    window->m_calendar->setSelectedDate(today);
    // The shown month is set as well, so a reused window that was paged elsewhere comes back to
    // today's month.
    window->m_calendar->setCurrentPage(today.year(), today.month());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
