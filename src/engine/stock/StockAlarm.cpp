/*
 * Reads and writes the stock alarm's settings in section Sys and decides which cells turn red.
 * Reads fall back to their defaults (alarm on, sales cost hidden, quantity "1"), and each store
 * hands writeIfChanged the same default. Quantity texts go through toNumber, so a lone point reads
 * as 0, and any other text that is not a number reads as 1 or is refused when typed.
 */
#include "StockAlarm.h"

#include "SettingsFile.h"

namespace StockAlarm {

namespace {
const QString kSys = QStringLiteral("Sys");

// A lone point counts as 0, as the box lets one be typed.
bool toNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    if (t == QLatin1String(".")) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = t.toDouble(&ok);
    // Both the conversion and a non-empty trimmed text are needed for a number.
    return ok && !t.isEmpty();
}
}

bool alarmOn(const SettingsFile &settings)
{
    return settings.readBool(kSys, QStringLiteral("kcbj"), true);
}

void storeAlarmOn(SettingsFile &settings, bool on)
{
    settings.writeIfChanged(kSys, QStringLiteral("kcbj"), on, true);
}

bool salesCostShown(const SettingsFile &settings)
{
    return settings.readBool(kSys, QStringLiteral("XSCB"), false);
}

void storeSalesCostShown(SettingsFile &settings, bool shown)
{
    settings.writeIfChanged(kSys, QStringLiteral("XSCB"), shown, false);
}

QString quantityText(const SettingsFile &settings)
{
    return settings.readString(kSys, QStringLiteral("kcsl"), QStringLiteral("1"));
}

double quantity(const SettingsFile &settings)
{
    double value = 1;
    return toNumber(quantityText(settings), &value) ? value : 1.0;
}

QString shownQuantityText(const SettingsFile &settings)
{
    const QString text = quantityText(settings);
    double value = 1;
    return toNumber(text, &value) ? text : QStringLiteral("1");
}

Entry storeQuantity(SettingsFile &settings, const QString &typed)
{
    const QString t = typed.trimmed();
    // The untrimmed text is tested here, so blanks alone go on to toNumber as an empty text and
    // come back Invalid, not Empty.
    if (typed.isEmpty())
        return Entry::Empty;
    double value = 0;
    if (!toNumber(t, &value))
        return Entry::Invalid;
    // A lone "." is stored as "0", the number it reads as; " 5 " is stored as "5".
    settings.writeIfChanged(kSys, QStringLiteral("kcsl"), t == QLatin1String(".") ? QStringLiteral("0") : t,
                            QStringLiteral("1"));
    return Entry::Stored;
}

const QStringList &alarmFields()
{
    static const QStringList fields = {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                                       QStringLiteral("商品编码"), QStringLiteral("当前库存数"), QStringLiteral("库存数")};
    return fields;
}

bool isRed(double alarmQuantity, const QVariant &stockNow)
{
    // A null stock is never red; with quantity 1, stock 0 is red and stock 1 is not.
    return !stockNow.isNull() && alarmQuantity > stockNow.toDouble();
}

}
