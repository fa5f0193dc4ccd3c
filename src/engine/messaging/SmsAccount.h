#pragma once
#include <QString>

// The SMS account: the one row of dxzc and the holder's details in the "dx"
// section of the settings file.
namespace SmsAccount {

struct Row {
    QString serial;
    QString password;
    QString signature;
};

// The account row; empty texts when there is none.
Row read();
// Replaces every account row by one with this serial number and password and
// an empty signature, in one transaction. Throws Sql::Error.
void replace(const QString &serial, const QString &password);

// The "dx" keys, named after the detail edits, in the order of the panel.
const QStringList &holderKeys();

}
