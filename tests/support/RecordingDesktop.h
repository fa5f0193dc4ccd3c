#pragma once
#include "Desktop.h"

#include <QStringList>

// Records what the program asked the desktop to do, does none of it.
// Installs itself for its lifetime.
class RecordingDesktop : public Desktop
{
public:
    RecordingDesktop();
    ~RecordingDesktop() override;

    bool startProgram(const QString &program, const QStringList &arguments) override;
    bool openDocument(const QString &path) override;
    bool openUrl(const QUrl &url) override;
    bool setAutostart(bool enabled) override;
    bool autostartEnabled() const override { return m_autostart; }
    QString findProgram(const QStringList &candidates) const override;

    QStringList requests;          // "start <program> <args>", "open <path>", "url <url>", "autostart on|off"
    QStringList installedPrograms; // what findProgram finds
    bool documentsOpen = true;     // what openDocument answers

private:
    bool m_autostart = false;
};
