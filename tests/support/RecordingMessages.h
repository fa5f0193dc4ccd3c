#pragma once
#include "Messages.h"

#include <QList>
#include <QQueue>
#include <QString>

// Records every message and answers questions from a script (No when the
// script is empty). Installs itself for its lifetime.
class RecordingMessages : public Messages
{
public:
    struct Entry {
        QString kind;    // "box", "question" or "dialog"
        QString caption;
        QString text;
    };

    RecordingMessages();
    ~RecordingMessages() override;

    void box(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    void dialog(const QString &text) override;

    void answer(bool yes) { m_answers.enqueue(yes); }
    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QString last() const { return m_entries.isEmpty() ? QString() : m_entries.last().text; }
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QQueue<bool> m_answers;
};
