#pragma once
#include "GroupSmsPlan.h"

#include <QObject>
#include <QTimer>

class SmsClient;

// Sends a plan's batches one library call at a time, with a pause between
// calls that the event loop spends on the window (a timer, not a sleep), so
// the window stays responsive while a long list goes out.
class GroupSmsSending : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultPauseMs = 1000;

    explicit GroupSmsSending(SmsClient &client, QObject *parent = nullptr);

    void setPause(int milliseconds);
    bool isRunning() const { return m_running; }

    // Sends the first batch at once and the others after a pause each. Does
    // nothing while a send runs.
    void start(const QString &serial, const GroupSmsPlan::Plan &plan);
    // Holds the next batch back (while the user is asked whether to stop: a
    // question runs its own event loop, in which the pause would run out).
    void hold();
    // Goes on after hold(), with a full pause before the next batch.
    void resume();
    // Stops after the batch under way; the batches not yet sent stay unsent.
    void stop();

signals:
    // One line for the send log per batch, sent or not.
    void batchDone(const QString &logLine);
    // The last batch went out or the send was stopped: the closing message.
    void finished(const QString &message);

private:
    void sendNext();
    void finish();

    SmsClient &m_client;
    QTimer m_pause;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_held = false;
    QString m_serial;
    GroupSmsPlan::Plan m_plan;
    int m_next = 0;
    int m_lastResult = 0;
    QList<QStringList> m_failed;
};
