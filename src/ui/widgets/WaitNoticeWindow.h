#pragma once
#include <QDialog>
#include <QPointer>

class QEventLoop;

namespace Ui {
class WaitNoticeWindow;
}

// The "please wait" notice: a borderless window centred on the window it is
// shown over, holding one line of text.
class WaitNoticeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WaitNoticeWindow(QWidget *parent = nullptr);
    ~WaitNoticeWindow() override;

    Ui::WaitNoticeWindow &form() { return *ui; }
    // Shows the notice centred on over's window (the screen without one) and
    // returns once the window system has exposed it and its text is painted
    // (at most kMostWaitMs later), before the caller goes on with its long
    // computation, which blocks the event loop.
    void showOver(QWidget *over);

    static constexpr int kMostWaitMs = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::WaitNoticeWindow *ui;
    // Set while showOver waits for the text's first paint.
    QEventLoop *m_waitingForPaint = nullptr;
    bool m_painted = false;
};

// Shows the one notice for its lifetime, around a long computation:
//
//   {
//       WaitNotice notice(this);
//       runAllCustomers();
//   }
//
// The notice is created on first use and kept for the run; it closes when the
// object goes, also when the computation throws.
class WaitNotice
{
public:
    explicit WaitNotice(QWidget *over);
    ~WaitNotice();
    WaitNotice(const WaitNotice &) = delete;
    WaitNotice &operator=(const WaitNotice &) = delete;

    // The notice, or nullptr before the first use.
    static WaitNoticeWindow *notice();

private:
    QPointer<WaitNoticeWindow> m_notice;
};
