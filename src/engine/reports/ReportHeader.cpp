/*
 * Keeps the print header (company name, phone, address) in a settings file and writes it into a
 * report template's header objects. read and store go through the shared ReportNames section and
 * keys. apply changes only printText on objects the template has, leaving the template text itself
 * alone.
 */
#include "ReportHeader.h"

#include "ReportNames.h"
#include "ReportTemplate.h"
#include "SettingsFile.h"

namespace PrintHeaderSettings {

PrintHeader read(const SettingsFile &settings)
{
    const QString section = ReportNames::settingsSection();
    return {settings.readString(section, ReportNames::companyNameKey()),
            settings.readString(section, ReportNames::companyPhoneKey()),
            settings.readString(section, ReportNames::companyAddressKey())};
}

void store(SettingsFile &settings, const PrintHeader &header)
{
    // writeIfChanged compares with the stored value, counts a missing key as
    // empty and writes every key while the file does not exist; the first
    // write creates the file, so the existence is decided once, before it.
    const bool exists = settings.exists();
    const QString section = ReportNames::settingsSection();
    // The array fixes the write order as name, phone, then address.
    const std::pair<QString, QString> values[] = {{ReportNames::companyNameKey(), header.companyName},
                                                  {ReportNames::companyPhoneKey(), header.phone},
                                                  {ReportNames::companyAddressKey(), header.address}};
    for (const auto &[key, value] : values) {
        if (!exists)
            settings.writeString(section, key, value);
        else
            settings.writeIfChanged(section, key, value);
    }
}

}

namespace ReportHeader {

void apply(ReportTemplate &report, const PrintHeader &header, const QString &title, const QString &operatorName)
{
    // A blank company name leaves the caption's print text untouched rather than clearing it. The
    // title follows the name with no separator.
    if (ReportObject *caption = report.findObject(ReportNames::caption());
        caption && !header.companyName.trimmed().isEmpty())
        caption->printText = header.companyName + title;

    if (ReportObject *contact = report.findObject(ReportNames::contactLine())) {
        const bool phone = !header.phone.trimmed().isEmpty();
        const bool address = !header.address.trimmed().isEmpty();
        if (phone && address)
            contact->printText = QStringLiteral("电话：") + header.phone + QStringLiteral("   地址：") + header.address;
        else if (phone)
            contact->printText = QStringLiteral("电话：") + header.phone;
        else if (address)
            contact->printText = QStringLiteral(" 地址：") + header.address;
    }

    // Set whenever the object exists, so an empty operator name still prints "开单人：".
    if (ReportObject *operatorLine = report.findObject(ReportNames::operatorLine()))
        operatorLine->printText = QStringLiteral("开单人：") + operatorName;
}

}
