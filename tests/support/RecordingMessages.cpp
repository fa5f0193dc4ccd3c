/*
 * Every call appends an Entry first; question then takes the oldest scripted answer from the
 * queue.
 */
#include "RecordingMessages.h"

RecordingMessages::RecordingMessages()
{
    Messages::install(this);
}

RecordingMessages::~RecordingMessages()
{
    Messages::install(nullptr);
}

void RecordingMessages::box(const QString &text, const QString &caption)
{
    m_entries.append({QStringLiteral("box"), caption, text});
}

bool RecordingMessages::question(const QString &text, const QString &caption)
{
    m_entries.append({QStringLiteral("question"), caption, text});
    // answer() calls are used first-in first-out; clear() empties only the entries, not the
    // script.
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

void RecordingMessages::dialog(const QString &text)
{
    m_entries.append({QStringLiteral("dialog"), QString(), text});
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}
