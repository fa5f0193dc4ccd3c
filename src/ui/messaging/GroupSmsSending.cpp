/*
 * Sends a group as a chain. start sends the first batch at once. Each sendNext arms the
 * single-shot pause, whose timeout calls sendNext again, until the batches run out or a stop is
 * asked; then finish logs the unsent batches and reports. m_running blocks a second start, m_held
 * marks a pause cut short by hold so that resume can restart it, and m_stopRequested ends the
 * chain after the batch under way.
 */
#include "GroupSmsSending.h"

#include "Clock.h"
#include "SmsClient.h"

GroupSmsSending::GroupSmsSending(SmsClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(DefaultPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &GroupSmsSending::sendNext);
}

void GroupSmsSending::setPause(int milliseconds)
{
    m_pause.setInterval(milliseconds);
}

void GroupSmsSending::start(const QString &serial, const GroupSmsPlan::Plan &plan)
{
    // An empty plan starts nothing and never emits finished.
    if (m_running || plan.batches.isEmpty())
        return;
    m_running = true;
    m_stopRequested = false;
    m_held = false;
    m_serial = serial;
    m_plan = plan;
    m_next = 0;
    m_lastResult = 0;
    m_failed.clear();
    sendNext();
}

void GroupSmsSending::hold()
{
    if (m_pause.isActive()) {
        m_pause.stop();
        m_held = true;
    }
}

void GroupSmsSending::resume()
{
    if (m_held) {
        m_held = false;
        m_pause.start();
    }
}

void GroupSmsSending::stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    // Between two batches nothing is under way: stop now.
    if (m_pause.isActive() || m_held) {
        m_pause.stop();
        m_held = false;
        finish();
    }
}

void GroupSmsSending::sendNext()
{
    // m_next moves past the batch before it is sent, so finish's mid(m_next) counts it as tried,
    // never as unsent.
    const QStringList batch = m_plan.batches.at(m_next++);
    const QString numbers = GroupSmsPlan::joined(batch);
    const int result = m_plan.mode == GroupSmsPlan::Mode::Scheduled
        ? m_client.sendScheduled(m_serial, numbers, m_plan.text, m_plan.sendTime)
        : m_client.send(m_serial, numbers, m_plan.text);
    m_lastResult = result;
    const bool success = result == SmsClient::Success;
    if (!success)
        m_failed << batch;
    emit batchDone(GroupSmsPlan::logLine(m_plan, batch, success, Clock::get().now()));

    // A library that did not load will not load for the next batch either.
    if (result == SmsClient::NotLoaded)
        m_stopRequested = true;
    if (m_next < m_plan.batches.size() && !m_stopRequested)
        m_pause.start();
    else
        finish();
}

void GroupSmsSending::finish()
{
    const QList<QStringList> unsent = m_plan.batches.mid(m_next);
    for (const QStringList &batch : unsent)
        emit batchDone(GroupSmsPlan::unsentLogLine(batch));
    const QString message = GroupSmsPlan::resultMessage(m_lastResult, m_failed, unsent);
    m_running = false;
    m_stopRequested = false;
    emit finished(message);
}
