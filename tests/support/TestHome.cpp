/*
 * Keeps whether KAVANTO_HOME was set, not only its value, so an unset variable is unset again
 * rather than left empty.
 */
#include "TestHome.h"

TestHome::TestHome()
    : m_previous(qgetenv("KAVANTO_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("KAVANTO_HOME"))
{
    qputenv("KAVANTO_HOME", m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    if (m_hadPrevious)
        qputenv("KAVANTO_HOME", m_previous);
    else
        qunsetenv("KAVANTO_HOME");
}

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("KAVANTO_TEST_FIXTURES") + QLatin1Char('/') + name;
}
