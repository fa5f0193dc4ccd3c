#include "WaitNoticeWindow.h"
#include "ui_WaitNoticeWindow.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<WaitNoticeWindow> &theNotice()
{
    static QPointer<WaitNoticeWindow> notice;
    return notice;
}
}

WaitNoticeWindow::WaitNoticeWindow(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::WaitNoticeWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

WaitNoticeWindow::~WaitNoticeWindow()
{
    delete ui;
}

void WaitNoticeWindow::showOver(QWidget *over)
{
    adjustSize();
    QRect area;
    if (over && over->window()->isVisible())
        area = over->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    if (isVisible()) {
        // Already exposed: a repaint draws and flushes at once.
        raise();
        ui->waitTextLabel->repaint();
        return;
    }
    // The computation that follows blocks the event loop. A window is painted
    // only once the window system has mapped and exposed it, which takes a
    // round trip or more (a repaint before that draws nothing): wait here for
    // the text's first paint, which the expose brings, flushed to the screen
    // before the loop runs again. The guard ends the wait on a window system
    // that never exposes the window (a minimised parent).
    QEventLoop waitForPaint;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &waitForPaint, &QEventLoop::quit);
    m_waitingForPaint = &waitForPaint;
    m_painted = false;
    ui->waitTextLabel->installEventFilter(this);
    show();
    raise();
    if (!m_painted) {
        guard.start(kMostWaitMs);
        waitForPaint.exec(QEventLoop::ExcludeUserInputEvents);
    }
    ui->waitTextLabel->removeEventFilter(this);
    m_waitingForPaint = nullptr;
}

bool WaitNoticeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Quit takes effect when the paint and the flush that follows it are done.
    if (watched == ui->waitTextLabel && event->type() == QEvent::Paint && m_waitingForPaint) {
        m_painted = true;
        m_waitingForPaint->quit();
    }
    return QDialog::eventFilter(watched, event);
}

WaitNotice::WaitNotice(QWidget *over)
{
    QPointer<WaitNoticeWindow> &notice = theNotice();
    if (!notice)
        notice = new WaitNoticeWindow(over ? over->window() : nullptr);
    m_notice = notice;
    m_notice->showOver(over);
}

WaitNotice::~WaitNotice()
{
    if (m_notice)
        m_notice->close();
}

WaitNoticeWindow *WaitNotice::notice()
{
    return theNotice();
}
