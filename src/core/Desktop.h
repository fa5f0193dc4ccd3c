#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// Starting other programs, opening documents and addresses, and the autostart
// entry. Tests install a recorder in place of the real desktop.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments = {});
    // Opens a local file with the desktop's handler for its type; false when
    // nothing could be started or the desktop knows no program for the type.
    virtual bool openDocument(const QString &path);
    virtual bool openUrl(const QUrl &url);
    // The entry that starts the program with the desktop session.
    virtual bool setAutostart(bool enabled);
    virtual bool autostartEnabled() const;
    // First of the candidate programs found on PATH, or empty.
    virtual QString findProgram(const QStringList &candidates) const;

    // The autostart entry's text: starts program, with KAVANTO_HOME set to
    // dataFolder unless that is empty.
    static QString autostartEntry(const QString &program, const QString &dataFolder);
    // Where the entry lives: <config>/autostart/kavanto.desktop.
    static QString autostartFilePath();

    static Desktop &get();
    // The caller keeps ownership; nullptr restores the real desktop.
    static void install(Desktop *desktop);
};
