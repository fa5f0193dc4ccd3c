/*
 * Keeps one shared borderless "please wait" dialog for the whole program, held by a function-local
 * QPointer. A WaitNotice creates the dialog on first use, centres and paints it at once, and
 * closes it in its destructor. Because the pointer becomes null when the dialog is destroyed, the
 * next WaitNotice builds a new one.
 */
#include "TFrmKCDD.h"
#include "ui_TFrmKCDD.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
QPointer<TFrmKCDD> &theNotice()
{
    // QPointer turns null if the dialog is deleted, for example together with its parent, so a
    // dangling notice is never reused.
    static QPointer<TFrmKCDD> notice;
    return notice;
}
}

TFrmKCDD::TFrmKCDD(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrmKCDD)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

TFrmKCDD::~TFrmKCDD()
{
    delete ui;
}

void TFrmKCDD::showOver(QWidget *over)
{
    // The size is settled first, so the centring below uses the final rectangle.
    adjustSize();
    QRect area;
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
    QPointer<TFrmKCDD> &notice = theNotice();
    if (!notice)
        notice = new TFrmKCDD(over ? over->window() : nullptr);
    m_notice = notice;
    m_notice->showOver(over);
}

WaitNotice::~WaitNotice()
{
    // Checks the pointer because the notice may have been destroyed while the computation ran.
    if (m_notice)
        m_notice->close();
}

TFrmKCDD *WaitNotice::notice()
{
    return theNotice();
}
