#pragma once
#include "ReportProgress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The notice of a long report job run on this thread (a layout, a PDF being
// written): it comes up once the job has run about a second, modal over every
// window, with how far the job is and 取消. The job asks proceed() between
// rows or pages, which now and then lets the windows be painted and the
// notice be heard. 取消, Esc and closing the notice stop the job, and so does
// the program being told to end (every event loop ended): the job then keeps
// nothing and its caller shows nothing more.
class ReportWaitNotice : public QDialog, public ReportProgress
{
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 1000;
    // What the notice says over a layout, and over a PDF being written.
    static QString layoutText() { return QStringLiteral("正在生成报表，请稍候..."); }
    static QString pdfText() { return QStringLiteral("正在保存PDF文件，请稍候..."); }

    ReportWaitNotice(const QString &text, QWidget *parent);
    ~ReportWaitNotice() override;

    bool proceed(qint64 done, qint64 total) override;
    bool stopped() const { return m_stopped; }

    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void reject() override; // 取消, Esc and the close button

private:
    void letEventsRun();

    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceEvents;
    bool m_stopped = false;
};
