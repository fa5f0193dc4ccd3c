#pragma once
#include <QDate>
#include <QDateTime>

// Today and now, replaceable by a fixed time in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    static const Clock &get();
    // The caller keeps ownership; nullptr restores the system clock.
    static void install(const Clock *clock);
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &at) : m_at(at) {}
    explicit FixedClock(const QDate &day) : m_at(day, QTime(12, 0)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }

private:
    QDateTime m_at;
};
