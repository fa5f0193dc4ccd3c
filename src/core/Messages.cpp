/*
 * Holds the process-wide message sink: get() gives the installed one, else a static LogMessages
 * that writes each text as a warning.
 */
#include "Messages.h"

#include <QtDebug>

namespace {
Messages *g_installed = nullptr;
}

Messages &Messages::get()
{
    static LogMessages log;
    return g_installed ? *g_installed : log;
}

void Messages::install(Messages *messages)
{
    g_installed = messages;
}

void Messages::hint(const QString &text)
{
    get().box(text, QStringLiteral("提示"));
}

void LogMessages::box(const QString &text, const QString &caption)
{
    qWarning().noquote() << caption + QStringLiteral(": ") + text;
}

bool LogMessages::question(const QString &text, const QString &caption)
{
    // The caption is marked "(No)" because the log always answers No, so any step that needs a Yes
    // is skipped.
    qWarning().noquote() << caption + QStringLiteral(" (No): ") + text;
    return false;
}

void LogMessages::dialog(const QString &text)
{
    qWarning().noquote() << text;
}
