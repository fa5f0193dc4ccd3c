#pragma once
#include <QString>
#include <QStringList>

// The product boxes' lists, read from the purchases already stored (there is no
// product table): class -> names of the class -> specs of the name -> codes.
namespace ProductLists {

QStringList classes();
QStringList names(const QString &productClass);
QStringList specs(const QString &productClass, const QString &productName);
QStringList codes(const QString &productClass, const QString &productName, const QString &productSpec);

// Typed searches: the items containing the trimmed text (% and _ literal).
QStringList searchClasses(const QString &text);
QStringList searchNames(const QString &productClass, const QString &text);
QStringList searchSpecs(const QString &productClass, const QString &productName, const QString &text);

// Whether yprk has any row (the purchase page's first-use hint).
bool anyPurchase();

}
