#pragma once
#include <QString>

// The settings file "filename.ini" (sections "Sys" and "dx"). Every access goes to
// the file itself, so a value written through one object is seen at once by all.
// A file the old program wrote in GBK is read as GBK and kept in GBK.
class SettingsFile
{
public:
    SettingsFile();                            // filename.ini in the program folder
    explicit SettingsFile(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInt(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool hasKey(const QString &section, const QString &key) const;

    // Write one key, keeping every other line (and the file's encoding). A
    // failure is shown through Messages and leaves the file as it was; false then.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInt(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // The handlers' rule: write only when the value differs from the stored one
    // (an absent key reads as its default), or whatever the value when the file
    // does not exist yet. True when written.
    bool writeIfChanged(const QString &section, const QString &key, const QString &value,
                        const QString &def = {});
    bool writeIfChanged(const QString &section, const QString &key, int value, int def);
    bool writeIfChanged(const QString &section, const QString &key, bool value, bool def);

private:
    QString m_path;
};
