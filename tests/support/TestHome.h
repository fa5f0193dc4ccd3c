#pragma once
#include <QString>
#include <QTemporaryDir>

// Gives a test its own program folder: KAVANTO_HOME points at a fresh temporary
// folder for the object's life, and is restored afterwards.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Path of a file under tests/fixtures.
QString fixturePath(const QString &name);
