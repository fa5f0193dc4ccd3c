#pragma once
#include <QString>

// The message for a result code of the SMS client library.
namespace SmsResult {
QString message(int code);
// Shows the message as a plain message dialog.
void show(int code);
}
