#pragma once
#include <QByteArray>
#include <QString>

// A file of ours written whole, the one way the program replaces one (report
// templates, filename.ini, the column layouts, the autostart entry) or puts a
// default in place (the installed templates): the bytes go into a new file
// beside it, which is flushed and renamed over the old name, and then the
// folder is flushed. A crash, a full disk or any failed step leaves the old
// file as it was (or no file) and no scratch file behind. Every call goes
// through FileCalls, so tests can make each step fail.
namespace FileReplace {

enum class Links {
    Follow, // a link is followed and its target replaced; the link stays
    Refuse, // a link under the name is not written through, nor replaced
};

enum class Mode {
    Private, // 0600, whatever the old file had
    Kept,    // the old file's mode (a new file 0600)
};

// The new file is always ours; a file of another user's may be taken over,
// or refused.
enum class OtherOwner { Replace, Refuse };

enum class Existing {
    Replace, // the file there is replaced
    Keep,    // only a new file is made: one already there (or put there
             // meanwhile) is left alone and the write refused
};

struct Rules {
    Links links = Links::Follow;
    Mode mode = Mode::Private;
    Existing existing = Existing::Replace;
    OtherOwner otherOwner = OtherOwner::Replace;
};

// True when the file (the link's target, when followed) holds exactly
// `bytes`. Otherwise *cause says why, in the user's words (OsErrorText for
// the system's errors); the caller's message names the file.
bool replaceWhole(const QString &path, const QByteArray &bytes, Rules rules, QString *cause);
}
