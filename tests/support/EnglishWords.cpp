/*
 * Strips each given name and every “…”-quoted run from the text, then collects each run of two or
 * more ASCII letters in the order found.
 */
#include "EnglishWords.h"

#include <QRegularExpression>

QStringList englishWords(QString text, const QStringList &names)
{
    for (const QString &name : names)
        text.remove(name);
    // An opening quote with no closing mark matches nothing, so its letters still count.
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
    text.remove(quoted);
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QRegularExpressionMatch &m : word.globalMatch(text))
        words << m.captured();
    return words;
}
