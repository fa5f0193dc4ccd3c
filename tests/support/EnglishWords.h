#pragma once
#include <QStringList>

// The words of two or more Latin letters in a message meant for the user,
// once the names it may rightly hold are taken out (those given, and what it
// quotes in “”, a name from a file): empty when the message is all in
// Chinese.
QStringList englishWords(QString text, const QStringList &names = {});
