#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class SettingsFile;

// The stock alarm of the stock and profit page: rows whose stock now lies
// below a quantity are drawn red. Settings in filename.ini, section Sys:
//   kcbj  Boolean, default True    alarm on
//   kcsl  number text, default "1" alarm quantity
//   XSCB  Boolean, default False   sales-cost columns shown in the profit view
// A handler writes its key only when the value differs from the stored one;
// on a fresh install (no settings file yet) the user's first choice is written.
namespace StockAlarm {

bool alarmOn(const SettingsFile &settings);
void storeAlarmOn(SettingsFile &settings, bool on);
bool salesCostShown(const SettingsFile &settings);
void storeSalesCostShown(SettingsFile &settings, bool shown);

// The stored text of kcsl ("1" when absent).
QString quantityText(const SettingsFile &settings);
// The alarm quantity; a stored text that is not a number counts as 1.
double quantity(const SettingsFile &settings);
// What the quantity box shows: the stored text, or "1" when it is no number.
QString shownQuantityText(const SettingsFile &settings);

enum class Entry {
    Empty,   // nothing typed: nothing stored
    Invalid, // not a number: nothing stored, the caller shows kInvalidMessage
    Stored   // the trimmed text ("0" for a lone ".") is the stored value now
};
// The typed quantity, stored when it converts and differs from the stored one.
Entry storeQuantity(SettingsFile &settings, const QString &typed);

inline const QString kInvalidMessage = QStringLiteral("库存报警数量输入有误,应为数字！");

// The fields whose cells turn red, and the test: the alarm quantity above the
// stock now (a row whose stock equals it is not red).
const QStringList &alarmFields();
bool isRed(double alarmQuantity, const QVariant &stockNow);

}
