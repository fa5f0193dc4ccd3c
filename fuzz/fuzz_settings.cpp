// filename.ini's bytes, read as sign-in and the pages read it (strings, numbers,
// switches, the print header), then one key written back as the settings
// dialogs write it (every other line kept, in the file's own encoding).
#include "FuzzSupport.h"
#include "ReportHeader.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(false);
    const QString path = FuzzSupport::home() + QLatin1Char('/') + QLatin1String(StoredNames::kSettingsFile);
    FuzzSupport::writeFile(path, data, size);
    SettingsFile settings(path);
    const QString sys = QLatin1String(SettingsKeys::kSys);
    (void)settings.readString(sys, QLatin1String(SettingsKeys::kCompanyName));
    (void)settings.readInt(sys, QLatin1String(SettingsKeys::kStockAlarmQuantity), 5);
    (void)settings.readBool(sys, QLatin1String(SettingsKeys::kStockAlarm));
    (void)settings.hasKey(sys, QLatin1String(SettingsKeys::kPurchaseRange));
    for (const char *key : SettingsKeys::kSmsDetails)
        (void)settings.readString(QLatin1String(SettingsKeys::kSms), QLatin1String(key));
    (void)PrintHeaderSettings::read(settings);
    settings.writeString(sys, QLatin1String(SettingsKeys::kCompanyPhone), QStringLiteral("0571-1234567"));
    (void)settings.readString(sys, QLatin1String(SettingsKeys::kCompanyPhone));
    return 0;
}
