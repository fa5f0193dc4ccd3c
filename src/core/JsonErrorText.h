#pragma once
#include <QJsonParseError>
#include <QString>

// Why a file is no well-formed JSON, in the user's words rather than Qt's
// English.
namespace JsonErrorText {
QString describe(QJsonParseError::ParseError error);
}
