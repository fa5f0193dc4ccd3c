#include "ReportWaitNotice.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How often the job lets the windows run: often enough to answer a click,
// seldom enough to cost the job nothing worth counting.
constexpr int kEventsEveryMs = 50;
constexpr int kBarSteps = 1000;
}

ReportWaitNotice::ReportWaitNotice(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(parent ? parent->window()->windowTitle() : QString());
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(320);
    m_label = new QLabel(text, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_cancel, &QPushButton::clicked, this, &ReportWaitNotice::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    m_running.start();
}

ReportWaitNotice::~ReportWaitNotice() = default;

bool ReportWaitNotice::proceed(qint64 done, qint64 total)
{
    if (m_stopped)
        return false;
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
        return true;
    m_sinceEvents.start();
    if (!isVisible()) {
        // A short job runs to its end without a notice flashing up.
        if (m_running.elapsed() < kShowAfterMs)
            return true;
        show();
    }
    if (total > 0)
        m_bar->setValue(int(qBound<qint64>(0, done, total) * kBarSteps / total));
    letEventsRun();
    return !m_stopped;
}

void ReportWaitNotice::reject()
{
    m_stopped = true;
    QDialog::reject();
}

void ReportWaitNotice::letEventsRun()
{
    // In a loop of its own, which ends with its own code unless the program
    // is ending: then every event loop is told to end, and a new one ends at once.
    constexpr int kOwnEnd = 0x4b56;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] {
        if (loop.isRunning())
            loop.exit(kOwnEnd);
    });
    if (loop.exec() != kOwnEnd) {
        m_stopped = true;
        hide();
    }
}
