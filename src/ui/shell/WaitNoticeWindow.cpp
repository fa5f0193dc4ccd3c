/*
 * Provides a frameless wait notice shared through one static guarded pointer. Constructing a
 * WaitNotice makes the window when none exists, parented to over's top-level window, and shows it
 * centred. Destroying one closes the window but keeps it for the next use. notice() lets a caller
 * delete the shared window, after which the pointer reads null and the next WaitNotice makes a new
 * one.
 */
#include "WaitNoticeWindow.h"
#include "ui_WaitNoticeWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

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
    // The notice is centred over over's window when that window is visible, else on the primary
    // screen's free area; with neither, it stays where it was.
    if (over && over->window()->isVisible())
        area = over->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
    // The computation that follows blocks the event loop: let the notice be
    // mapped and painted first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

WaitNotice::WaitNotice(QWidget *over)
{
    QPointer<WaitNoticeWindow> &notice = theNotice();
    // An existing window keeps its first parent even when over names a different window.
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
