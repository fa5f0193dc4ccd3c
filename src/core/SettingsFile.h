#pragma once
#include <QString>

// The settings file "filename.ini" (sections "Sys" and "dx"). Every access goes to
// the file itself, so a value written through one object is seen at once by all.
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

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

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
