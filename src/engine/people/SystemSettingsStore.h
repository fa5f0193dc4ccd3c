#pragma once
#include <QString>

// The system-wide settings that the program reads and never writes (the super
// user's password). The file is /etc/kavanto/kavanto.ini, or the path in
// KAVANTO_SYSTEM_SETTINGS; an absent file or key reads as empty.
namespace SystemSettingsStore {
QString filePath();
QString superUserpass();
}
