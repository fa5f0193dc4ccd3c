/*
 * Each call appends one line to requests and answers from the public fields, so a test sets
 * installedPrograms or documentsOpen before acting; openDocument records its request even when it
 * answers false.
 */
#include "RecordingDesktop.h"

RecordingDesktop::RecordingDesktop()
{
    Desktop::install(this);
}

RecordingDesktop::~RecordingDesktop()
{
    Desktop::install(nullptr);
}

bool RecordingDesktop::startProgram(const QString &program, const QStringList &arguments)
{
    // Arguments follow after single spaces; with none there is no trailing space, as in "start
    // prog".
    requests << (QStringLiteral("start ") + program + (arguments.isEmpty() ? QString() : QLatin1Char(' ') + arguments.join(QLatin1Char(' '))));
    return true;
}

bool RecordingDesktop::openDocument(const QString &path)
{
    requests << QStringLiteral("open ") + path;
    return documentsOpen;
}

bool RecordingDesktop::openUrl(const QUrl &url)
{
    requests << QStringLiteral("url ") + url.toString();
    return true;
}

bool RecordingDesktop::setAutostart(bool enabled)
{
    m_autostart = enabled;
    requests << (enabled ? QStringLiteral("autostart on") : QStringLiteral("autostart off"));
    return true;
}

QString RecordingDesktop::findProgram(const QStringList &candidates) const
{
    // The first candidate, in the caller's order, that is listed; empty when none is.
    for (const QString &c : candidates)
        if (installedPrograms.contains(c))
            return c;
    return {};
}
